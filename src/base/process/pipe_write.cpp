/*
 * Writes a whole buffer to a descriptor that is switched to non-blocking mode, waiting in poll
 * whenever the pipe is full. Both public functions share write_all. They differ in when the
 * deadline is renewed, either once at the start or after every write that takes at least one byte,
 * and in whether a stop token is honoured.
 */
#include "base/process/pipe_write.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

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

// When the limit starts over.
enum class LimitCounts { from_the_start, since_the_last_progress };

tl::expected<void, std::string> write_all(const UniqueFd& fd, std::string_view data,
                                          std::chrono::milliseconds limit, LimitCounts counts,
                                          std::stop_token stop) {
  using Clock = std::chrono::steady_clock;
  if (auto made = make_non_blocking(fd.get()); !made) return made;
  Clock::time_point deadline = Clock::now() + limit;
  while (!data.empty()) {
    if (stop.stop_requested()) return tl::unexpected(std::string(WRITE_STOPPED));
    const ssize_t written = ::write(fd.get(), data.data(), data.size());
    if (written > 0) {
      data.remove_prefix(static_cast<std::size_t>(written));
      // With a 1000 ms limit, a reader that takes a byte every 900 ms never causes a timeout here,
      // while the from-the-start mode fails after 1000 ms in total.
      if (counts == LimitCounts::since_the_last_progress) deadline = Clock::now() + limit;
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    // A return of 0, or EAGAIN, falls through to the wait below; any other errno apart from EINTR
    // ends the write.
    if (written < 0 && errno != EAGAIN) return tl::unexpected(system_error_text(errno));

    // Rounded up, so 0.3 ms left waits 1 ms instead of timing out at once.
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (wait.count() <= 0) return tl::unexpected(fmt::format(WRITE_TIMED_OUT, limit.count()));
    // When a stop can be requested, poll wakes at least every 50 ms so that the check at the top
    // of the loop runs; write_all_within passes a default token, which can never be stopped.
    if (stop.stop_possible()) wait = std::min(wait, STOP_CHECK_INTERVAL);
    pollfd target{fd.get(), POLLOUT, 0};
    if (::poll(&target, 1, static_cast<int>(wait.count())) < 0 && errno != EINTR) {
      return tl::unexpected(system_error_text(errno));
    }
  }
  return {};
}

}  // namespace

tl::expected<void, std::string> write_all_within(const UniqueFd& fd, std::string_view data,
                                                 std::chrono::milliseconds limit) {
  return write_all(fd, data, limit, LimitCounts::from_the_start, {});
}

tl::expected<void, std::string> write_all_while_read(const UniqueFd& fd, std::string_view data,
                                                     std::chrono::milliseconds stall_limit,
                                                     std::stop_token stop) {
  return write_all(fd, data, stall_limit, LimitCounts::since_the_last_progress, std::move(stop));
}

}  // namespace ostrel::base
