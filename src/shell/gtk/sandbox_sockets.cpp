/*
 * Checks that a runtime folder's path leaves room, within a Unix socket address, for the longest
 * socket the engine's sandbox binds beneath it.
 */
#include "shell/gtk/sandbox_sockets.hpp"

#include <fmt/format.h>

namespace ostrel::shell::gtk {

std::optional<std::string> runtime_folder_error(const std::filesystem::path& folder) {
  const std::size_t length = folder.native().size();
  if (length <= RUNTIME_FOLDER_LIMIT) return std::nullopt;
  return fmt::format(RUNTIME_FOLDER_TOO_DEEP, folder.native(), length, SOCKET_PATH_LIMIT,
                     RUNTIME_FOLDER_LIMIT);
}

}  // namespace ostrel::shell::gtk
