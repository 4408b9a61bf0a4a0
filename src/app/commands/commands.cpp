#include "app/commands/commands.hpp"

namespace ostrel::app {

bool dispatch_command(shell::Invoke& /*invoke*/) { return false; }

}  // namespace ostrel::app
