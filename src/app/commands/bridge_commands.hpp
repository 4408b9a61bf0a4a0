#pragma once

#include <string_view>

#include "shell/invoke.hpp"

namespace ostrel::app {

inline constexpr std::string_view AI_BRIDGE_INFO = "ai_bridge_info";
inline constexpr std::string_view AI_BRIDGE_CALL = "ai_bridge_call";
inline constexpr std::string_view AI_BRIDGE_PICK_FOLDER = "ai_bridge_pick_folder";

// The command table's rows for the agent bridge.

// Reads no arguments; resolves with the bridge information.
void answer_ai_bridge_info(shell::Invoke& invoke);
// Moves the call into a task, which reads "action" (text), "params" and "context" (any JSON,
// missing or null sent as {}) and sends the request; the call settles with the reply.
void start_ai_bridge_call(shell::Invoke& invoke);
// The folder picker is not built yet: the call is rejected with a text that says so.
void start_ai_bridge_pick_folder(shell::Invoke& invoke);

}  // namespace ostrel::app
