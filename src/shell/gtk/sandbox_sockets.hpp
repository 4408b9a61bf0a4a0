#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::shell::gtk {

// A Unix socket address holds this many bytes of path, its end marker left out.
inline constexpr std::size_t SOCKET_PATH_LIMIT = 107;
// The longest socket the engine's sandbox binds under the user's runtime folder: the proxy of
// the accessibility bus (the session bus's proxy is one byte shorter). The sandbox cannot
// start the web process without it, and the engine then aborts the program.
inline constexpr std::string_view LONGEST_SANDBOX_SOCKET = "/webkitgtk/a11y-proxy-XXXXXX";
inline constexpr std::size_t RUNTIME_FOLDER_LIMIT =
    SOCKET_PATH_LIMIT - LONGEST_SANDBOX_SOCKET.size();

inline constexpr std::string_view RUNTIME_FOLDER_TOO_DEEP =
    "the runtime folder {} is too deep for the web engine's sandbox: its path has {} bytes, and "
    "the sockets the engine makes there fit in a socket address ({} bytes) only if it has at "
    "most {}; set XDG_RUNTIME_DIR to a shorter folder";

// The error when the sandbox's sockets cannot be made under this runtime folder.
std::optional<std::string> runtime_folder_error(const std::filesystem::path& folder);

}  // namespace ostrel::shell::gtk
