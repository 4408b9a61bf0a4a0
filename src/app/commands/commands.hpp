#pragma once

#include "shell/invoke.hpp"

namespace ostrel::app {

// The program's command table. None of the five commands is wired in yet, so every call is
// left to the shell, which answers "Command {} not found".
bool dispatch_command(shell::Invoke& invoke);

}  // namespace ostrel::app
