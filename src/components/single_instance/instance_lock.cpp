/*
 * Names an application's lock and socket files, and takes the exclusive, non-blocking flock that
 * marks the first instance.
 */
#include "components/single_instance/instance_lock.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>

#include <cerrno>

#include "base/process/system_error.hpp"

namespace ostrel::components::single_instance {
namespace {

constexpr std::string_view LOCK_FILE_NAME = "{}-sim.lock";
constexpr std::string_view SOCKET_FILE_NAME = "{}-siw.sock";

}  // namespace

// For identifier "app" in folder F this gives F/app-sim.lock and F/app-siw.sock.
InstancePaths instance_paths(const std::filesystem::path& folder, std::string_view identifier) {
  return {.lock_file = folder / fmt::format(LOCK_FILE_NAME, identifier),
          .socket_file = folder / fmt::format(SOCKET_FILE_NAME, identifier)};
}

tl::expected<std::optional<InstanceLock>, std::string> InstanceLock::try_acquire(
    const std::filesystem::path& lock_file) {
  // Close-on-exec: a child that inherited the descriptor would hold the lock after we end.
  base::UniqueFd fd(::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  // O_NOFOLLOW makes the open fail when the lock path is a symlink; a missing file is created with
  // mode 0600.
  if (!fd) {
    return tl::unexpected(
        fmt::format("{}: {}", lock_file.native(), base::system_error_text(errno)));
  }
  int result = 0;
  // LOCK_NB makes a held lock report EWOULDBLOCK at once instead of waiting; only interruptions
  // are retried.
  do {
    result = ::flock(fd.get(), LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  // The descriptor moves into the lock, so the flock stays held while the InstanceLock exists.
  if (result == 0) return InstanceLock(std::move(fd));
  if (errno == EWOULDBLOCK) return std::optional<InstanceLock>{};
  return tl::unexpected(fmt::format("{}: {}", lock_file.native(), base::system_error_text(errno)));
}

}  // namespace ostrel::components::single_instance
