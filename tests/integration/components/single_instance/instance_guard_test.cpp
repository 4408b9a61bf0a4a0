/*
 * Exercises the single-instance guard through a separate probe program, run with a temporary
 * folder and the identifier. The first probe to start prints first and then one JSON line for each
 * start handed over to it; a later probe prints handed-over and exits with zero. Probe reads these
 * lines with a deadline, and RawClient talks to the socket directly with hand-made frames. The
 * tests cover ordering, file permissions, stale sockets, malformed and oversized frames, the
 * largest allowed payload and, when run as root, the refusal of another user's peers and sockets.
 */
#include "components/single_instance/instance_guard.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/json/json.hpp"
#include "base/process/child_process.hpp"
#include "base/process/pipe_write.hpp"
#include "components/single_instance/handover_message.hpp"
#include "integration/support/temp_folder.hpp"

namespace ostrel::components::single_instance {
namespace {

using namespace std::string_literals;
using Clock = std::chrono::steady_clock;

// Upper bound on every wait for probe output; a passing test moves on as soon as the line arrives.
constexpr auto GENEROUS = std::chrono::seconds(20);
constexpr std::string_view IDENTIFIER = "com.ostrel.test";
// The uid and gid that as_nobody and the last test switch to.
constexpr uid_t NOBODY = 65534;

// One run of the probe program, with its standard output read line by line.
class Probe {
 public:
  // The child gets the folder, the identifier and then the extra arguments. working_directory
  // becomes its cwd, which a later start hands over, and a failed spawn throws, which gtest
  // reports as a test error.
  explicit Probe(const std::filesystem::path& folder, std::vector<std::string> arguments = {},
                 std::optional<std::filesystem::path> working_directory = std::nullopt) {
    std::vector<std::string> all{folder.native(), std::string(IDENTIFIER)};
    all.insert(all.end(), arguments.begin(), arguments.end());
    auto child = base::ChildProcess::spawn(
        {SINGLE_INSTANCE_PROBE, std::move(all), std::move(working_directory), {}});
    if (!child) throw std::runtime_error(child.error());
    child_.emplace(std::move(*child));
    // Stdin stays open; a first probe keeps running until close_input() ends its input.
    input_ = child_->take_stdin();
    output_ = child_->take_stdout();
  }

  // The next line, or nothing when the output ends or the deadline passes.
  std::optional<std::string> next_line(std::chrono::milliseconds limit = GENEROUS) {
    const auto deadline = Clock::now() + limit;
    // Scanning resumes where the last search stopped, so bytes already known to hold no newline
    // are not searched again.
    std::size_t searched = 0;
    while (true) {
      if (const auto end = buffer_.find('\n', searched); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      searched = buffer_.size();
      // Rounded up, so a deadline less than a millisecond away still gives one poll instead of a
      // zero timeout.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd polled{.fd = output_.get(), .events = POLLIN, .revents = 0};
      // On a timeout or an interrupted poll, the loop goes round again and the deadline check
      // above ends it.
      if (::poll(&polled, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[65536];
      const ssize_t count = ::read(output_.get(), chunk, sizeof chunk);
      // Zero means the probe closed its output, and an error also ends the read; in both cases no
      // line comes.
      if (count <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(count));
    }
  }

  // Blocks until the child has exited; the result is nullopt when waiting fails.
  std::optional<int> exit_code() {
    auto status = child_->wait();
    if (!status) return std::nullopt;
    return status->code();
  }

  void close_input() { input_.reset(); }
  void kill() { ASSERT_TRUE(child_->kill()); }

 private:
  std::optional<base::ChildProcess> child_;
  base::UniqueFd input_;
  base::UniqueFd output_;
  std::string buffer_;
};

// The expected line: args starts with the probe's own path as the later start's first argument,
// followed by its arguments, and cwd is that start's directory.
base::Json handed_line(const std::string& cwd, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), SINGLE_INSTANCE_PROBE);
  return {{"args", arguments}, {"cwd", cwd}};
}

// A line that is not JSON is kept as a JSON string, so a mismatch shows the raw text; a missing
// line becomes null.
base::Json parsed(const std::optional<std::string>& line) {
  if (!line) return nullptr;
  auto json = base::read_json(*line);
  return json ? *json : base::Json(*line);
}

// A plain blocking client that sends raw bytes, as a misbehaving peer would.
class RawClient {
 public:
  explicit RawClient(const std::filesystem::path& socket_file) {
    fd_.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed and copied with one byte to spare, so it stays terminated; a longer
    // path would be cut short.
    std::strncpy(address.sun_path, socket_file.c_str(), sizeof(address.sun_path) - 1);
    connected_ = ::connect(fd_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // The receive timeout keeps answer() from hanging a test on a server that neither answers nor
    // closes.
    timeval limit{.tv_sec = 20, .tv_usec = 0};
    ::setsockopt(fd_.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  }

  bool connected() const { return connected_; }
  bool send(std::string_view bytes) const {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would kill the test. A short send counts as a failure.
    return ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }
  // The answer byte, or nothing when the other end closed without one.
  std::optional<int> answer() const {
    unsigned char byte = 0;
    if (::recv(fd_.get(), &byte, 1, 0) != 1) return std::nullopt;
    return byte;
  }

 private:
  base::UniqueFd fd_;
  bool connected_ = false;
};

// Builds only a header: the first four bytes of an empty frame of this kind, then those of an
// empty frame whose kind field is `size`. This relies on kind and length each taking four bytes
// encoded the same way, and the header announces `size` bytes that never follow.
std::string header_only(std::uint32_t kind, std::uint32_t size) {
  return encode_frame(kind, "").substr(0, 4) + encode_frame(size, "").substr(0, 4);
}

class InstanceGuard : public ::testing::Test {
 protected:
  testing::TempFolder folder_;
  // Declared after folder_, so it is initialised from a folder that already exists.
  InstancePaths paths_ = instance_paths(folder_.path(), IDENTIFIER);
};

TEST_F(InstanceGuard, LaterStartHandsOverItsDirectoryAndArgumentsAndEndsWithZero) {
  Probe first(folder_.path());
  ASSERT_EQ(first.next_line(), "first");

  testing::TempFolder elsewhere;
  // Started from a different folder, with a non-ASCII argument and a byte that is not valid UTF-8.
  Probe later(folder_.path(), {"ostrel://x/y?a=1#b", "caf\xC3\xA9 \xFF"}, elsewhere.path());
  EXPECT_EQ(later.next_line(), "handed-over");
  EXPECT_EQ(later.exit_code(), 0);

  // The invalid byte does not arrive as sent: the expected text carries a replacement sequence in
  // its place.
  EXPECT_EQ(parsed(first.next_line()),
            handed_line(elsewhere.path(), {"ostrel://x/y?a=1#b", "caf\xC3\xA9 \xEF\xBF\xBD"}));
  // Ending its input lets the first probe exit with zero, and the socket file must be gone
  // afterwards.
  first.close_input();
  EXPECT_EQ(first.exit_code(), 0);
  EXPECT_FALSE(std::filesystem::exists(paths_.socket_file));
}

TEST_F(InstanceGuard, EveryLaterStartIsHeardInTurn) {
  Probe first(folder_.path());
  ASSERT_EQ(first.next_line(), "first");
  // Each later start is waited for before the next one begins, so the first probe must report the
  // links in this order.
  for (const std::string link : {"ostrel://one", "ostrel://two", "ostrel://three"}) {
    Probe later(folder_.path(), {link}, folder_.path());
    EXPECT_EQ(later.exit_code(), 0);
    EXPECT_EQ(parsed(first.next_line()), handed_line(folder_.path(), {link}));
  }
}

TEST_F(InstanceGuard, SocketAndLockFileAreClosedToOtherUsers) {
  Probe first(folder_.path());
  ASSERT_EQ(first.next_line(), "first");
  struct stat info {};
  // lstat checks the socket itself and not a link target; only the permission bits are compared.
  ASSERT_EQ(::lstat(paths_.socket_file.c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600U);
  ASSERT_EQ(::lstat(paths_.lock_file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600U);
}

TEST_F(InstanceGuard, SocketLeftByACrashedInstanceDoesNotStopTheNextStart) {
  {
    Probe crashed(folder_.path());
    ASSERT_EQ(crashed.next_line(), "first");
    // Killed without any chance to clean up, so its socket file stays behind; exit_code() reaps
    // the child.
    crashed.kill();
    crashed.exit_code();
  }
  ASSERT_TRUE(std::filesystem::exists(paths_.socket_file));

  Probe next(folder_.path());
  ASSERT_EQ(next.next_line(), "first");
  Probe later(folder_.path(), {"ostrel://open"}, folder_.path());
  EXPECT_EQ(later.exit_code(), 0);
  EXPECT_EQ(parsed(next.next_line()), handed_line(folder_.path(), {"ostrel://open"}));
}

TEST_F(InstanceGuard, LaterStartThatFindsNoListenerStillEndsWithZero) {
  // The test process holds the lock while no one listens, so the probe acts as a later start whose
  // hand-over reaches nobody, and it must still report handed-over and exit with zero.
  auto held = InstanceLock::try_acquire(paths_.lock_file);
  ASSERT_TRUE(held && *held);
  Probe later(folder_.path(), {"ostrel://lost"});
  EXPECT_EQ(later.next_line(), "handed-over");
  EXPECT_EQ(later.exit_code(), 0);
}

TEST_F(InstanceGuard, FileInPlaceOfTheSocketIsNotRemoved) {
  { std::ofstream(paths_.socket_file) << "not a socket"; }
  Probe first(folder_.path());
  const auto line = first.next_line();
  ASSERT_TRUE(line);
  // rfind at position 0 is a starts-with check for the error prefix.
  EXPECT_EQ(line->rfind("error: ", 0), 0U) << *line;
  // The guard reports an error instead of deleting a regular file that sits at the socket path.
  EXPECT_TRUE(std::filesystem::is_regular_file(paths_.socket_file));
}

TEST_F(InstanceGuard, MalformedSendersNeitherStopNorHoldTheRunningInstance) {
  Probe first(folder_.path());
  ASSERT_EQ(first.next_line(), "first");

  // Stays connected and silent for the rest of the test, so the server must serve the other
  // clients without waiting on this one.
  RawClient silent(paths_.socket_file);
  ASSERT_TRUE(silent.connected());
  { RawClient closes_at_once(paths_.socket_file); }
  {
    RawClient truncated_header(paths_.socket_file);
    // Fewer bytes than a header, then the connection closes.
    ASSERT_TRUE(truncated_header.send("\x07\x06\0"s));
  }
  {
    RawClient truncated_payload(paths_.socket_file);
    // The header announces 100 bytes, but only 10 follow before the connection closes.
    ASSERT_TRUE(truncated_payload.send(header_only(KIND_ARGUMENTS, 100) + "only ten b"));
  }
  {
    RawClient huge(paths_.socket_file);
    ASSERT_TRUE(huge.send(header_only(KIND_ARGUMENTS, MAX_HANDOVER_PAYLOAD + 1) + "x"));
    // A length one past the limit gets no answer byte; the connection just closes.
    EXPECT_EQ(huge.answer(), std::nullopt);
  }
  {
    RawClient unknown_kind(paths_.socket_file);
    ASSERT_TRUE(unknown_kind.send(encode_frame(0x605, "/w\0prog"s)));
    // An unknown kind is still answered, yet it yields no line: the next line read comes from the
    // pipe-separated frame.
    EXPECT_EQ(unknown_kind.answer(), HANDOVER_ANSWER);
  }
  {
    RawClient pipe_kind(paths_.socket_file);
    // The fields are split on '|' into cwd and arguments; the part from the NUL on becomes no
    // argument, as the expected line shows.
    ASSERT_TRUE(pipe_kind.send(encode_frame(KIND_PIPE_SEPARATED, "/w|prog|ostrel://pipe\0rest"s)));
    EXPECT_EQ(pipe_kind.answer(), HANDOVER_ANSWER);
  }
  EXPECT_EQ(parsed(first.next_line()),
            (base::Json{{"args", {"prog", "ostrel://pipe"}}, {"cwd", "/w"}}));

  // A normal start after all the bad clients still gets through, so none of them left the server
  // stuck.
  Probe later(folder_.path(), {"ostrel://after"}, folder_.path());
  EXPECT_EQ(later.exit_code(), 0);
  EXPECT_EQ(parsed(first.next_line()), handed_line(folder_.path(), {"ostrel://after"}));
}

TEST_F(InstanceGuard, LargestMessageArrivesWhole) {
  Probe first(folder_.path());
  ASSERT_EQ(first.next_line(), "first");
  // '/w', 'prog' and their two NULs take 8 bytes, so one long argument fills the rest up to
  // exactly the limit.
  const std::string payload = "/w\0prog\0"s + std::string(MAX_HANDOVER_PAYLOAD - 8, 'a');
  ASSERT_EQ(payload.size(), MAX_HANDOVER_PAYLOAD);
  ASSERT_TRUE(hand_over(paths_.socket_file, KIND_ARGUMENTS, payload));
  const base::Json line = parsed(first.next_line());
  ASSERT_TRUE(line.is_object()) << line;
  // args[0] is prog, so args[1] is the long argument, and it must arrive at its full length.
  EXPECT_EQ(line["args"][1].get<std::string>().size(), MAX_HANDOVER_PAYLOAD - 8);
}

TEST_F(InstanceGuard, TooLongMessageIsNotSent) {
  // No instance listens here; with one attempt, a payload one byte over the limit must be reported
  // as not delivered.
  const auto sent = hand_over(paths_.socket_file, KIND_ARGUMENTS,
                              std::string(MAX_HANDOVER_PAYLOAD + 1, 'a'), {.attempts = 1});
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error().failure, HandoverFailure::not_delivered);
}

// A forked child that becomes the user `nobody` and runs `body`; its exit code is the result.
int as_nobody(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The group is dropped before the user, because after setuid the process could no longer
    // change its group; exit code 90 marks that failure.
    if (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0) ::_exit(90);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // 99 stands for a child that did not exit normally, for example one killed by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST_F(InstanceGuard, ConnectionOfAnotherUserIsRefused) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  Probe first(folder_.path());
  ASSERT_EQ(first.next_line(), "first");
  // Opened up on purpose: only the peer check stands in the way now.
  std::filesystem::permissions(folder_.path(), std::filesystem::perms(0755));
  std::filesystem::permissions(paths_.socket_file, std::filesystem::perms(0666));

  // The child returns 0 when the server closes without answering, 2 when it answers, and 1 when it
  // cannot connect at all.
  const int result = as_nobody([socket_file = paths_.socket_file] {
    RawClient client(socket_file);
    if (!client.connected()) return 1;
    const std::string frame = encode_frame(KIND_ARGUMENTS, "/w\0prog\0ostrel://intruder"s);
    // The server may drop the connection before the message is even sent.
    client.send(frame);
    return client.answer() ? 2 : 0;
  });
  EXPECT_EQ(result, 0);

  // The refused frame must not have reached the first probe: the next line it prints belongs to
  // this start.
  Probe later(folder_.path(), {"ostrel://own"}, folder_.path());
  EXPECT_EQ(later.exit_code(), 0);
  EXPECT_EQ(parsed(first.next_line()), handed_line(folder_.path(), {"ostrel://own"}));
}

TEST_F(InstanceGuard, LaterStartDoesNotHandOverToAnotherUsersSocket) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  // Opening the folder to everyone lets nobody create its socket at the guard's path.
  std::filesystem::permissions(folder_.path(), std::filesystem::perms(0777));
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    if (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0) ::_exit(90);
    base::UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, paths_.socket_file.c_str(), sizeof(address.sun_path) - 1);
    if (::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener.get(), 1) != 0) {
      ::_exit(91);
    }
    ::chmod(paths_.socket_file.c_str(), 0666);
    // Tells the parent that the socket is listening, so hand_over is not tried before bind.
    [[maybe_unused]] auto written = ::write(ready[1], "r", 1);
    // The child exits with 1 if any byte arrives from the sender, and with 0 if the connection
    // closes empty.
    base::UniqueFd peer(::accept(listener.get(), nullptr, nullptr));
    char byte = 0;
    ::_exit(::recv(peer.get(), &byte, 1, 0) > 0 ? 1 : 0);
  }
  ::close(ready[1]);
  char byte = 0;
  // Blocks until the child's socket is ready.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);

  // The socket belongs to nobody, so the sender must refuse it and name another user as the
  // reason.
  const auto sent = hand_over(paths_.socket_file, KIND_ARGUMENTS, "/w\0prog\0ostrel://secret"s);
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error().failure, HandoverFailure::not_delivered);
  EXPECT_NE(sent.error().detail.find("another user"), std::string::npos) << sent.error().detail;
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  // Exit code 0 shows that the child's socket received no bytes from hand_over.
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace ostrel::components::single_instance
