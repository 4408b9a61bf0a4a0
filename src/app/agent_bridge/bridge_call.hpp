#pragma once

#include <string>
#include <string_view>

#include "app/agent_bridge/agent_bridge.hpp"
#include "app/agent_bridge/bridge_host.hpp"
#include "app/agent_bridge/reply_slot.hpp"
#include "base/json/json.hpp"

namespace ostrel::app {

inline constexpr std::string_view LOG_WRITE_FAILED =
    "agent bridge (generation {}) write failed: {}";

// Sends one request to the companion, starting it when none runs, and settles `on_settled`
// once: with the reply's result or error, or with a bridge error. Null `params` or `context`
// (a missing one included) is sent as {}. Returns once the line is written; no thread waits
// for the reply.
void call_bridge(AgentBridge& bridge, const BridgeHost& host, std::string action, base::Json params,
                 base::Json context, BridgeCallback on_settled);

}  // namespace ostrel::app
