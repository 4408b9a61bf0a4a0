#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <tl/expected.hpp>

namespace ostrel::components::deep_link {

// The tool that rebuilds a folder's cache of which desktop entry handles which type.
inline constexpr std::string_view DESKTOP_DATABASE_TOOL = "update-desktop-database";
inline constexpr std::chrono::seconds DESKTOP_DATABASE_LIMIT{10};

// The first executable file of that name in the folders of $PATH.
std::optional<std::filesystem::path> find_on_path(std::string_view name);

// Runs the tool on the folder, as a child with an argument vector, and waits for it; it is
// killed when it takes longer than the limit. Errors name the exit and the tool's own message.
tl::expected<void, std::string> refresh_desktop_database(
    const std::filesystem::path& applications_folder,
    std::chrono::milliseconds limit = DESKTOP_DATABASE_LIMIT);

}  // namespace ostrel::components::deep_link
