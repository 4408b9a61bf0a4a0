#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <utility>
#include <vector>

#include "base/process/unique_fd.hpp"

namespace ostrel::base {

// What to run. The program is executed directly, never through a shell.
struct ProcessCommand {
  std::filesystem::path program;
  std::vector<std::string> arguments;
  // Unset: the child starts in this process's working directory.
  std::optional<std::filesystem::path> working_directory;
  // Added to the inherited environment; a name already there takes the new value.
  std::vector<std::pair<std::string, std::string>> environment;
  // The child is killed when this process ends, however it ends (a crash or SIGKILL too).
  bool ends_with_this_process = false;
};

// How a child ended, from its wait status.
class ExitStatus {
 public:
  explicit ExitStatus(int wait_status) noexcept : wait_status_(wait_status) {}

  // The exit code when the child ended by itself.
  std::optional<int> code() const noexcept;
  // The signal that ended the child.
  std::optional<int> signal() const noexcept;

 private:
  int wait_status_;
};

// Sole owner of one child process and, until they are taken, of its three pipe ends. Every
// descriptor is close-on-exec, so no other child inherits them.
//
// The first spawn sets SIGPIPE to be ignored for the whole process: writing to a pipe whose
// reader is gone then fails with EPIPE instead of ending the program. Children get the
// default disposition back.
//
// A child that is dropped while it still runs is neither killed nor waited for here; a
// detached thread reaps it when it ends, so it leaves no zombie.
class ChildProcess {
 public:
  // Errors are system error texts, e.g. "No such file or directory (os error 2)" for a missing
  // program or working directory.
  static tl::expected<ChildProcess, std::string> spawn(const ProcessCommand& command);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t id() const noexcept { return pid_; }

  // The write end of the child's standard input and the read ends of its output streams.
  UniqueFd take_stdin() noexcept { return std::move(stdin_); }
  UniqueFd take_stdout() noexcept { return std::move(stdout_); }
  UniqueFd take_stderr() noexcept { return std::move(stderr_); }

  // Does not wait. No value: the child still runs.
  tl::expected<std::optional<ExitStatus>, std::string> try_wait();
  // SIGKILL; nothing to do once the child has been reaped.
  tl::expected<void, std::string> kill();
  // Waits without a time limit.
  tl::expected<ExitStatus, std::string> wait();

 private:
  ChildProcess(pid_t pid, UniqueFd in, UniqueFd out, UniqueFd err) noexcept;
  void reap_in_background() noexcept;

  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
  UniqueFd stdin_;
  UniqueFd stdout_;
  UniqueFd stderr_;
};

}  // namespace ostrel::base
