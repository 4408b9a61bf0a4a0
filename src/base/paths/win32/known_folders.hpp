#pragma once

#include <filesystem>
#include <optional>

namespace ostrel::base::win32 {

// The running executable's full path, as the system reports it (it may carry the "\\?\"
// prefix of an extended-length path).
std::optional<std::filesystem::path> executable_path();

// The user's folders for application data, from the known folders of the shell: roaming
// (RoamingAppData, follows the user between machines) and local (LocalAppData). Absent when the
// shell cannot name them.
std::optional<std::filesystem::path> roaming_app_data();
std::optional<std::filesystem::path> local_app_data();

}  // namespace ostrel::base::win32
