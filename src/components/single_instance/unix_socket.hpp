#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <tl/expected.hpp>

#include "base/process/unique_fd.hpp"

namespace ostrel::components::single_instance {

// A non-blocking, close-on-exec stream socket of the Unix domain.
tl::expected<base::UniqueFd, std::string> new_unix_socket();

// Fails when the path does not fit into a socket address.
tl::expected<void, std::string> bind_unix(const base::UniqueFd& socket,
                                          const std::filesystem::path& path);
// errno of a failed connect, 0 on success.
int connect_unix(const base::UniqueFd& socket, const std::filesystem::path& path);

// The user id of the process at the other end of a connected socket.
tl::expected<uid_t, std::string> peer_user(const base::UniqueFd& socket);

}  // namespace ostrel::components::single_instance
