#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace ostrel::app {

inline constexpr std::string_view BRIDGE_PROGRAM = "ostrel-agent-bridge";

// The program `name` in the companion folder, when something of that name exists there
// (links followed). Nothing is reported or logged.
std::optional<std::filesystem::path> find_sidecar(
    const std::optional<std::filesystem::path>& folder, std::string_view name);

}  // namespace ostrel::app
