#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace ostrel::base {

// The running executable, from /proc/self/exe.
std::optional<std::filesystem::path> executable_path();

// $HOME when it is set and not empty, else the home folder of the user's account entry.
std::optional<std::filesystem::path> home_directory();

// The per-user folders of the XDG Base Directory rules. A variable that is set but not an
// absolute path is ignored, and the default under the home folder applies.
std::optional<std::filesystem::path> config_home();  // $XDG_CONFIG_HOME, ~/.config
std::optional<std::filesystem::path> data_home();    // $XDG_DATA_HOME, ~/.local/share
std::optional<std::filesystem::path> cache_home();   // $XDG_CACHE_HOME, ~/.cache

enum class UserFolder { Config, Data, Cache };

// The application's own folder, named by its identifier, in the per-user folder of that kind;
// the error says which one cannot be found.
tl::expected<std::filesystem::path, std::string> app_folder(UserFolder kind,
                                                           std::string_view identifier);

// $XDG_RUNTIME_DIR, or else /tmp/ostrel-runtime-<uid>, created 0700 when missing. The
// fallback is refused unless it is a real folder owned by this user and closed to others.
tl::expected<std::filesystem::path, std::string> runtime_directory();

}  // namespace ostrel::base
