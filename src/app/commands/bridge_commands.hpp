#pragma once

#include <string_view>

#include "app/agent_bridge/commands.hpp"
#include "shell/invoke.hpp"

namespace ostrel::app {

inline constexpr std::string_view AI_BRIDGE_INFO = "ai_bridge_info";

// The command table's rows for the agent bridge.

// Reads no arguments; resolves with the bridge information.
void answer_ai_bridge_info(shell::Invoke& invoke);
// Move the call into a task on the async run time, which reads the arguments and settles the
// call when the body is done.
void start_ai_bridge_call(shell::Invoke& invoke);
void start_ai_bridge_pick_folder(shell::Invoke& invoke);

}  // namespace ostrel::app
