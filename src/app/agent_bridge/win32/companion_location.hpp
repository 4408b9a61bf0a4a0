#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace ostrel::app::win32 {

// The Windows forms of where a companion program is and where it starts: `name` plus ".exe"
// in the companion folder, started in the user's profile folder.
inline constexpr std::string_view PROGRAM_SUFFIX = ".exe";
inline constexpr std::wstring_view WORKING_DIRECTORY_VARIABLE = L"USERPROFILE";

// `name`.exe in the folder, when something of that name exists there (links followed).
std::optional<std::filesystem::path> find_companion(
    const std::optional<std::filesystem::path>& folder, std::string_view name);

// The folder USERPROFILE names, read as UTF-16 so that any profile path arrives intact; absent
// when the variable is unset, and the child then starts in this process's working directory.
std::optional<std::filesystem::path> companion_working_directory();

}  // namespace ostrel::app::win32
