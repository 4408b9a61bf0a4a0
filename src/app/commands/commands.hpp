#pragma once

#include "shell/invoke.hpp"

namespace ostrel::app {

// The program's command table: desktop_notify, desktop_set_badge and ai_bridge_info answer
// before this returns; ai_bridge_call and ai_bridge_pick_folder move the call into a task on
// the async run time. Names match byte for byte; for any other name this returns false and
// the shell answers "Command {} not found". Main thread.
bool dispatch_command(shell::Invoke& invoke);

}  // namespace ostrel::app
