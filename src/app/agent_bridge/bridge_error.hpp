#pragma once

#include <string_view>

#include "base/json/json.hpp"

namespace ostrel::app {

// The value every bridge operation fails with: {"code":"…","message":"…"}.
using BridgeError = base::Json;

inline constexpr std::string_view BRIDGE_UNAVAILABLE = "unavailable";
inline constexpr std::string_view BRIDGE_AGENT_ERROR = "agent_error";

inline constexpr std::string_view BRIDGE_MISSING =
    "The AI agent bridge is missing from this installation";
// Followed by the system error text.
inline constexpr std::string_view BRIDGE_START_FAILED = "Could not start the AI agent bridge: ";
inline constexpr std::string_view BRIDGE_NOT_RESPONDING =
    "The AI agent bridge is not responding; try again";
inline constexpr std::string_view BRIDGE_STOPPED = "The AI agent bridge stopped";

BridgeError bridge_error(std::string_view message, std::string_view code);

}  // namespace ostrel::app
