/*
 * Runs the running instance's listener: start() prepares a user-only Unix socket and a stop
 * eventfd, and the constructor launches serve() on its own thread. serve() polls the stop
 * descriptor, the listener and up to MAX_CONNECTIONS connections. It fills each Connection until
 * its frame is complete and passes the decoded start to the receiver. The destructor signals the
 * eventfd, joins the thread, then removes the socket file.
 */
#include "components/single_instance/handover_server.hpp"

#include <fmt/format.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <vector>

#include "base/log/log.hpp"
#include "base/process/system_error.hpp"
#include "components/single_instance/log_target.hpp"
#include "components/single_instance/unix_socket.hpp"

namespace ostrel::components::single_instance {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view NOT_A_SOCKET = "{}: exists and is not a socket";
constexpr std::string_view SERVER_STOPPED = "the hand-over listener stopped: {}";
// More senders than this wait in the listen queue until one is done.
constexpr std::size_t MAX_CONNECTIONS = 8;
constexpr int LISTEN_BACKLOG = 16;
constexpr std::size_t READ_CHUNK = 64 * 1024;

std::string path_error(const std::filesystem::path& path, int error_number) {
  return fmt::format("{}: {}", path.native(), base::system_error_text(error_number));
}

// lstat judges a symlink itself instead of following it. A missing file counts as success, a
// non-socket is refused rather than deleted, and ENOENT from unlink still counts as removed.
tl::expected<void, std::string> remove_stale_socket(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return {};
    return tl::unexpected(path_error(path, errno));
  }
  if (!S_ISSOCK(info.st_mode)) return tl::unexpected(fmt::format(NOT_A_SOCKET, path.native()));
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return tl::unexpected(path_error(path, errno));
  }
  return {};
}

// One sender's message as it arrives.
class Connection {
 public:
  // The deadline counts from acceptance, so the limit covers the whole message, not each read.
  explicit Connection(base::UniqueFd fd)
      : fd_(std::move(fd)), deadline_(Clock::now() + HANDOVER_RECEIVE_LIMIT) {}

  int fd() const { return fd_.get(); }
  Clock::time_point deadline() const { return deadline_; }

  // Reads what is there. Done (true) when the message is complete or the connection is of
  // no further use; the message is then in `message` when it was well-formed.
  bool read(std::optional<SecondStart>& message) {
    std::array<char, READ_CHUNK> chunk{};
    while (true) {
      const std::size_t wanted = bytes_wanted();
      // Reading at most bytes_wanted never goes past the frame, so the header is recognised when
      // the buffer holds exactly FRAME_HEADER_SIZE bytes.
      const ssize_t count = ::recv(fd_.get(), chunk.data(), std::min(wanted, chunk.size()), 0);
      if (count == 0) return true;
      // EAGAIN or EINTR keeps the connection waiting for more; any other error ends it.
      if (count < 0) return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
      buffer_.append(chunk.data(), static_cast<std::size_t>(count));
      if (!header_ && buffer_.size() == FRAME_HEADER_SIZE) {
        header_ = decode_frame_header(buffer_);
        // An oversized payload ends the connection unread and unanswered.
        if (header_->payload_size > MAX_HANDOVER_PAYLOAD) return true;
      }
      // Checked in the same pass as the header, so a zero-length payload completes as soon as the
      // 8 header bytes are in.
      if (header_ && buffer_.size() == FRAME_HEADER_SIZE + header_->payload_size) {
        message = decode_handover_payload(header_->kind,
                                          std::string_view(buffer_).substr(FRAME_HEADER_SIZE));
        answer();
        return true;
      }
    }
  }

 private:
  // With payload_size 100 and 20 bytes buffered, 8 + 100 - 20 = 88 bytes are still wanted.
  std::size_t bytes_wanted() const {
    if (!header_) return FRAME_HEADER_SIZE - buffer_.size();
    return FRAME_HEADER_SIZE + header_->payload_size - buffer_.size();
  }

  // A sender that is gone or not reading loses nothing of ours; the answer is best effort.
  void answer() const {
    const char byte = static_cast<char>(HANDOVER_ANSWER);
    [[maybe_unused]] const ssize_t sent = ::send(fd_.get(), &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  }

  base::UniqueFd fd_;
  Clock::time_point deadline_;
  std::string buffer_;
  std::optional<FrameHeader> header_;
};

// Drains the non-blocking listener: returns the first connection from this user, retries
// interrupted and aborted accepts, and yields nothing on EAGAIN or any other error. A peer of
// another user, or one whose user cannot be read, is dropped and the loop goes on.
std::optional<Connection> accept_from_own_user(const base::UniqueFd& listener) {
  while (true) {
    base::UniqueFd fd(::accept4(listener.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!fd) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return std::nullopt;
    }
    auto user = peer_user(fd);
    if (user && *user == ::getuid()) return Connection(std::move(fd));
    OSTREL_LOG_WARN(LOG_TARGET, "refused a hand-over connection from another user");
  }
}

// Rounded up so poll does not wake just short of the earliest deadline (2.3 ms left gives 3). It
// is 0 once that deadline has passed, and -1 (no limit) when no connection is open.
int poll_timeout(const std::vector<Connection>& connections) {
  if (connections.empty()) return -1;
  Clock::time_point first = connections.front().deadline();
  for (const auto& connection : connections) first = std::min(first, connection.deadline());
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(first - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

}  // namespace

tl::expected<std::unique_ptr<HandoverServer>, std::string> HandoverServer::start(
    const std::filesystem::path& socket_file, Receiver receiver) {
  auto listener = new_unix_socket();
  if (!listener) return tl::unexpected(listener.error());
  if (auto removed = remove_stale_socket(socket_file); !removed) {
    return tl::unexpected(removed.error());
  }
  if (auto bound = bind_unix(*listener, socket_file); !bound) return tl::unexpected(bound.error());
  // The folder is private already; the socket is too, in case it is not.
  if (::chmod(socket_file.c_str(), 0600) != 0 || ::listen(listener->get(), LISTEN_BACKLOG) != 0) {
    // errno is saved before unlink can overwrite it; each failure after bind unlinks the file so
    // no socket file without a listener stays behind.
    const int error_number = errno;
    ::unlink(socket_file.c_str());
    return tl::unexpected(path_error(socket_file, error_number));
  }
  base::UniqueFd stop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!stop) {
    const int error_number = errno;
    ::unlink(socket_file.c_str());
    return tl::unexpected(base::system_error_text(error_number));
  }
  return std::unique_ptr<HandoverServer>(
      new HandoverServer(socket_file, std::move(*listener), std::move(stop), std::move(receiver)));
}

// thread_ is declared last, so every other member is initialised before serve() runs on the new
// thread.
HandoverServer::HandoverServer(std::filesystem::path socket_file, base::UniqueFd listener,
                               base::UniqueFd stop, Receiver receiver)
    : socket_file_(std::move(socket_file)),
      listener_(std::move(listener)),
      stop_(std::move(stop)),
      receiver_(std::move(receiver)),
      thread_([this] { serve(); }) {}

// The eventfd write wakes poll in serve(), which returns; the socket file is unlinked only after
// join.
HandoverServer::~HandoverServer() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(stop_.get(), &one, sizeof(one));
  thread_.join();
  ::unlink(socket_file_.c_str());
}

void HandoverServer::serve() noexcept {
  try {
    std::vector<Connection> connections;
    std::vector<pollfd> polled;
    while (true) {
      polled.clear();
      // Slot 0 is the stop descriptor, 1 the listener, and 2 onwards the connections in vector
      // order.
      polled.push_back({.fd = stop_.get(), .events = POLLIN, .revents = 0});
      const bool accepting = connections.size() < MAX_CONNECTIONS;
      // At MAX_CONNECTIONS the listener slot gets fd -1, which poll ignores, so new senders stay
      // in the listen backlog.
      polled.push_back({.fd = accepting ? listener_.get() : -1, .events = POLLIN, .revents = 0});
      for (const auto& connection : connections) {
        polled.push_back({.fd = connection.fd(), .events = POLLIN, .revents = 0});
      }
      if (::poll(polled.data(), polled.size(), poll_timeout(connections)) < 0 && errno != EINTR) {
        OSTREL_LOG_WARN(LOG_TARGET, SERVER_STOPPED, base::system_error_text(errno));
        return;
      }
      // Any event on the stop descriptor ends serving, open connections included.
      if (polled[0].revents != 0) return;

      // Finished connections are dropped after handing any message to the receiver on this thread;
      // unfinished ones survive only until their deadline.
      std::vector<Connection> open;
      for (std::size_t index = 0; index < connections.size(); ++index) {
        Connection& connection = connections[index];
        std::optional<SecondStart> message;
        const bool ready = polled[index + 2].revents != 0;
        if (ready && connection.read(message)) {
          if (message) receiver_(std::move(*message));
          continue;
        }
        if (Clock::now() < connection.deadline()) open.push_back(std::move(connection));
      }
      connections = std::move(open);

      // Accepted after the reads, so new connections are first polled in the next round.
      if (polled[1].revents != 0) {
        while (connections.size() < MAX_CONNECTIONS) {
          auto accepted = accept_from_own_user(listener_);
          if (!accepted) break;
          connections.push_back(std::move(*accepted));
        }
      }
    }
  } catch (const std::exception& error) {
    // Exceptions from reads, the receiver or allocations end the thread with a warning instead of
    // escaping the noexcept function.
    OSTREL_LOG_WARN(LOG_TARGET, SERVER_STOPPED, error.what());
  }
}

}  // namespace ostrel::components::single_instance
