#pragma once

#include <cstdint>
#include <string_view>

#include "app/agent_bridge/bridge_host.hpp"
#include "base/json/json.hpp"

namespace ostrel::app {

inline constexpr std::uint64_t BRIDGE_PROTOCOL_VERSION = 1;
inline constexpr std::string_view PICK_FOLDER_DEFAULT_TITLE =
    "Choose the folder your AI agent works in";

// {"available","event","pickFolder","protocol"}; whether the companion is installed is looked
// up anew on every call. Never fails.
base::Json ai_bridge_info(const BridgeHost& host);

}  // namespace ostrel::app
