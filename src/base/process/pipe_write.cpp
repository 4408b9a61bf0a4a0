#include "base/process/pipe_write.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/process/system_error.hpp"

namespace ostrel::base {
namespace {

constexpr std::string_view WRITE_TIMED_OUT = "write timed out after {} ms";
constexpr std::string_view WRITE_STOPPED = "write stopped";
// How often a blocked write looks whether it is to stop.
constexpr std::chrono::milliseconds STOP_CHECK_INTERVAL(50);

tl::expected<void, std::string> make_non_blocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return tl::unexpected(system_error_text(errno));
  if ((flags & O_NONBLOCK) == 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
    return tl::unexpected(system_error_text(errno));
  }
  return {};
}

}  // namespace

tl::expected<void, std::string> write_all_within(const UniqueFd& fd, std::string_view data,
                                                 std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  if (auto made = make_non_blocking(fd.get()); !made) return made;
  const Clock::time_point deadline = Clock::now() + limit;
  while (!data.empty()) {
    const ssize_t written = ::write(fd.get(), data.data(), data.size());
    if (written >= 0) {
      data.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return tl::unexpected(system_error_text(errno));

    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return tl::unexpected(fmt::format(WRITE_TIMED_OUT, limit.count()));
    pollfd target{fd.get(), POLLOUT, 0};
    if (::poll(&target, 1, static_cast<int>(left)) < 0 && errno != EINTR) {
      return tl::unexpected(system_error_text(errno));
    }
  }
  return {};
}

tl::expected<void, std::string> write_all_while_read(const UniqueFd& fd, std::string_view data,
                                                     std::chrono::milliseconds stall_limit,
                                                     std::stop_token stop) {
  using Clock = std::chrono::steady_clock;
  if (auto made = make_non_blocking(fd.get()); !made) return made;
  Clock::time_point deadline = Clock::now() + stall_limit;
  while (!data.empty()) {
    if (stop.stop_requested()) return tl::unexpected(std::string(WRITE_STOPPED));
    const ssize_t written = ::write(fd.get(), data.data(), data.size());
    if (written > 0) {
      data.remove_prefix(static_cast<std::size_t>(written));
      deadline = Clock::now() + stall_limit;
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != EAGAIN) return tl::unexpected(system_error_text(errno));

    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return tl::unexpected(fmt::format(WRITE_TIMED_OUT, stall_limit.count()));
    pollfd target{fd.get(), POLLOUT, 0};
    if (::poll(&target, 1, static_cast<int>(std::min(left, STOP_CHECK_INTERVAL).count())) < 0 &&
        errno != EINTR) {
      return tl::unexpected(system_error_text(errno));
    }
  }
  return {};
}

}  // namespace ostrel::base
