#pragma once

#include <string_view>

#include "shell/invoke.hpp"

namespace ostrel::app {

inline constexpr std::string_view AI_BRIDGE_CALL = "ai_bridge_call";

// The task body of `ai_bridge_call`, run on a worker of the async run time. Reads "action"
// (text), then "params" and "context" (any JSON; missing or null sent as {}); an argument
// error rejects the call before any id is taken or any process started. Otherwise the call
// settles with the companion's reply once it comes, without a thread waiting for it.
void ai_bridge_call(const shell::Invoke& invoke);

}  // namespace ostrel::app
