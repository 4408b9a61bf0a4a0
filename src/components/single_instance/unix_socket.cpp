/*
 * Thin wrappers over Unix-domain stream sockets for both ends of the hand-over. They create a
 * socket, turn a path into an address, bind, connect with retry on interruption, and read the
 * peer's user id.
 */
#include "components/single_instance/unix_socket.hpp"

#include <fmt/format.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>

#include "base/process/system_error.hpp"

namespace ostrel::components::single_instance {
namespace {

constexpr std::string_view PATH_TOO_LONG = "{}: the path is too long for a socket address";

tl::expected<sockaddr_un, std::string> unix_address(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string& text = path.native();
  // The path must be strictly shorter than sun_path so the zeroed address keeps a terminating NUL.
  if (text.size() >= sizeof(address.sun_path)) {
    return tl::unexpected(fmt::format(PATH_TOO_LONG, text));
  }
  std::memcpy(address.sun_path, text.data(), text.size());
  return address;
}

}  // namespace

tl::expected<base::UniqueFd, std::string> new_unix_socket() {
  base::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd) return tl::unexpected(base::system_error_text(errno));
  return fd;
}

tl::expected<void, std::string> bind_unix(const base::UniqueFd& socket,
                                          const std::filesystem::path& path) {
  auto address = unix_address(path);
  if (!address) return tl::unexpected(address.error());
  if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) {
    return tl::unexpected(fmt::format("{}: {}", path.native(), base::system_error_text(errno)));
  }
  return {};
}

int connect_unix(const base::UniqueFd& socket, const std::filesystem::path& path) {
  auto address = unix_address(path);
  // A path that does not fit is reported as ENAMETOOLONG, in the same form as a failed connect's
  // errno.
  if (!address) return ENAMETOOLONG;
  int result = 0;
  // Only EINTR is retried; any other failure returns its errno at once.
  do {
    result =
        ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address));
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

tl::expected<uid_t, std::string> peer_user(const base::UniqueFd& socket) {
  ucred credentials{};
  socklen_t size = sizeof(credentials);
  // SO_PEERCRED is Linux-specific and reports the credentials the peer had when the connection was
  // set up.
  if (::getsockopt(socket.get(), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
    return tl::unexpected(base::system_error_text(errno));
  }
  return credentials.uid;
}

}  // namespace ostrel::components::single_instance
