/*
 * Hands a message to an already running instance over a Unix domain socket. hand_over first checks
 * the payload size and then connects with retries. It confirms that the socket's peer runs as the
 * same user, sends the encoded frame and waits for a one-byte acknowledgement. Every failure is a
 * HandoverError: not_found when no connection ever succeeds, not_delivered in every other case.
 */
#include "components/single_instance/handover_client.hpp"

#include <fmt/format.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "base/process/system_error.hpp"
#include "base/process/unique_fd.hpp"
#include "components/single_instance/handover_message.hpp"
#include "components/single_instance/unix_socket.hpp"

namespace ostrel::components::single_instance {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view NOT_FOUND = "no running instance answered at {} after {} attempts";
constexpr std::string_view OTHER_USER = "{} belongs to another user";
constexpr std::string_view TOO_LONG = "the message of {} bytes is longer than {} bytes";
constexpr std::string_view TIMED_OUT = "no answer within {} ms";
constexpr std::string_view CLOSED = "the running instance closed the connection";
constexpr std::string_view WRONG_ANSWER = "unexpected answer {}";

HandoverError not_delivered(std::string detail) {
  return {.failure = HandoverFailure::not_delivered, .detail = std::move(detail)};
}

tl::expected<base::UniqueFd, HandoverError> connect_with_retries(
    const std::filesystem::path& socket_file, const HandoverTiming& timing) {
  // Each attempt opens a fresh socket. ENAMETOOLONG stops at once, since a path too long for the
  // socket address will not fit on a retry. Any other error sleeps retry_delay and tries again.
  // With 3 attempts and a 50 ms delay, a missing instance costs about 150 ms, because the last
  // failure sleeps too. With attempts of zero or less, the result is not_found at once.
  for (int attempt = 0; attempt < timing.attempts; ++attempt) {
    auto socket = new_unix_socket();
    if (!socket) return tl::unexpected(not_delivered(socket.error()));
    const int error_number = connect_unix(*socket, socket_file);
    if (error_number == 0) return std::move(*socket);
    if (error_number == ENAMETOOLONG) {
      return tl::unexpected(not_delivered(base::system_error_text(error_number)));
    }
    std::this_thread::sleep_for(timing.retry_delay);
  }
  return tl::unexpected(
      HandoverError{.failure = HandoverFailure::not_found,
                    .detail = fmt::format(NOT_FOUND, socket_file.native(), timing.attempts)});
}

// Waits for the socket to become ready for `events` until the deadline.
tl::expected<void, HandoverError> wait_for(const base::UniqueFd& socket, short events,
                                           Clock::time_point deadline,
                                           std::chrono::milliseconds limit) {
  while (true) {
    // Rounds up, so 0.3 ms left becomes 1 ms rather than 0, which would end the wait as a timeout.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0)
      return tl::unexpected(not_delivered(fmt::format(TIMED_OUT, limit.count())));
    pollfd polled{.fd = socket.get(), .events = events, .revents = 0};
    const int ready = ::poll(&polled, 1, static_cast<int>(left.count()));
    if (ready > 0) return {};
    // A poll timeout or EINTR loops back, recomputes the time left and lets the deadline check
    // decide.
    if (ready < 0 && errno != EINTR) {
      return tl::unexpected(not_delivered(base::system_error_text(errno)));
    }
  }
}

tl::expected<void, HandoverError> send_all(const base::UniqueFd& socket, std::string_view data,
                                           Clock::time_point deadline,
                                           std::chrono::milliseconds limit) {
  while (!data.empty()) {
    // MSG_NOSIGNAL makes a closed peer report EPIPE instead of raising SIGPIPE.
    const ssize_t sent = ::send(socket.get(), data.data(), data.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      data.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    // A would-block or interrupted send, or one that sent nothing, waits for writability; the loop
    // then resends only the unsent remainder.
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      return tl::unexpected(not_delivered(base::system_error_text(errno)));
    }
    if (auto ready = wait_for(socket, POLLOUT, deadline, limit); !ready) return ready;
  }
  return {};
}

tl::expected<void, HandoverError> receive_answer(const base::UniqueFd& socket,
                                                 Clock::time_point deadline,
                                                 std::chrono::milliseconds limit) {
  while (true) {
    char answer = 0;
    // The answer is a single byte, compared with HANDOVER_ANSWER.
    const ssize_t count = ::recv(socket.get(), &answer, 1, 0);
    if (count == 1) {
      if (static_cast<std::uint8_t>(answer) == HANDOVER_ANSWER) return {};
      return tl::unexpected(not_delivered(
          fmt::format(WRONG_ANSWER, static_cast<int>(static_cast<std::uint8_t>(answer)))));
    }
    // A read of 0 means the peer shut down before answering.
    if (count == 0) return tl::unexpected(not_delivered(std::string(CLOSED)));
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      return tl::unexpected(not_delivered(base::system_error_text(errno)));
    }
    if (auto ready = wait_for(socket, POLLIN, deadline, limit); !ready) return ready;
  }
}

}  // namespace

tl::expected<void, HandoverError> hand_over(const std::filesystem::path& socket_file,
                                            std::uint32_t kind, std::string_view payload,
                                            const HandoverTiming& timing) {
  // Checked before connecting, so an oversize payload never reaches the running instance.
  if (payload.size() > MAX_HANDOVER_PAYLOAD) {
    return tl::unexpected(
        not_delivered(fmt::format(TOO_LONG, payload.size(), MAX_HANDOVER_PAYLOAD)));
  }
  auto socket = connect_with_retries(socket_file, timing);
  if (!socket) return tl::unexpected(socket.error());
  // peer_user gives the uid at the other end of the socket. A listener owned by another user is
  // refused even though it accepted the connection.
  auto owner = peer_user(*socket);
  if (!owner) return tl::unexpected(not_delivered(owner.error()));
  if (*owner != ::getuid()) {
    return tl::unexpected(not_delivered(fmt::format(OTHER_USER, socket_file.native())));
  }
  const Clock::time_point deadline = Clock::now() + timing.send_limit;
  if (auto sent = send_all(*socket, encode_frame(kind, payload), deadline, timing.send_limit);
      !sent) {
    return sent;
  }
  // The answer shares the send deadline. With a send_limit of 500 ms and 120 ms spent sending, 380
  // ms are left to wait for the byte.
  return receive_answer(*socket, deadline, timing.send_limit);
}

}  // namespace ostrel::components::single_instance
