/*
 * Test helpers for child processes and loopback ports. BackgroundProcess starts a program with
 * posix_spawnp, with stdin from /dev/null and stdout and stderr appended to one file. Its
 * destructor sends SIGTERM and polls to reap the child, falling back to SIGKILL after the limit.
 * The port and file helpers poll on the same 20 ms interval within the same ten-second limit.
 */
#include "support/background_process.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

// POSIX requires the program to declare environ itself; passing it makes the child inherit the
// test's environment.
extern char** environ;

namespace ostrel::testing {
namespace {

constexpr auto WAIT_LIMIT = std::chrono::seconds(10);
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(20);

bool reaped(pid_t pid) {
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child still runs and returns pid once it has been
  // collected.
  return waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& arguments,
                                     const std::filesystem::path& output) {
  std::vector<char*> argv;
  // posix_spawn takes char* const*, hence the const_cast; the strings stay alive because the
  // caller's vector outlives the call, and argv must end with a null pointer.
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Append mode lets several processes, or several runs, share one output file; 0644 applies only
  // when the file is created.
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0644);
  // File actions run in order, so fd 2 is duplicated from the already opened output file.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  const int started = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns an error number instead of setting errno. A throwing constructor means
  // the destructor never runs, so no signal is sent to pid -1.
  if (started != 0) throw std::runtime_error("cannot start " + arguments.front());
}

BackgroundProcess::~BackgroundProcess() {
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + WAIT_LIMIT;
  while (!reaped(pid_)) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      // After SIGKILL the wait blocks, so no zombie is left behind.
      waitpid(pid_, nullptr, 0);
      return;
    }
    std::this_thread::sleep_for(POLL_INTERVAL);
  }
}

// Signal 0 only checks that the pid exists; a child that has exited but is not yet reaped still
// counts as running.
bool BackgroundProcess::running() const { return kill(pid_, 0) == 0; }

int free_tcp_port() {
  // sin_port is zero from value-initialization, so bind picks a free port, which getsockname then
  // reads back.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("no free port");
  }
  close(fd);
  return ntohs(address.sin_port);
}

bool wait_for_port(int port) {
  const auto deadline = std::chrono::steady_clock::now() + WAIT_LIMIT;
  while (std::chrono::steady_clock::now() < deadline) {
    // A new socket is made for each attempt, because POSIX leaves a socket's state unspecified
    // after a failed connect.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    if (connected) return true;
    std::this_thread::sleep_for(POLL_INTERVAL);
  }
  return false;
}

bool wait_for_file(const std::filesystem::path& path) {
  const auto deadline = std::chrono::steady_clock::now() + WAIT_LIMIT;
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(POLL_INTERVAL);
  }
  return true;
}

}  // namespace ostrel::testing
