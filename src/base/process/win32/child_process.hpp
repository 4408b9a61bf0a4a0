#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <utility>
#include <vector>

#include "base/win32/unique_handle.hpp"

namespace ostrel::base::win32 {

// What to run; texts are UTF-8. The program is started directly, never through a shell, and
// is not looked up on the search path.
struct ProcessCommand {
  std::filesystem::path program;
  std::vector<std::string> arguments;
  // Unset: the child starts in this process's working directory.
  std::optional<std::filesystem::path> working_directory;
  // Added to the inherited environment; a name already there (in any letter case, as Windows
  // compares them) takes the new value.
  std::vector<std::pair<std::string, std::string>> environment;
};

// How a child ended.
class ExitStatus {
 public:
  explicit ExitStatus(std::uint32_t code) noexcept : code_(code) {}
  std::uint32_t code() const noexcept { return code_; }

 private:
  std::uint32_t code_;
};

// Exit code of a child ended by kill().
inline constexpr std::uint32_t KILLED_EXIT_CODE = 1;

// Sole owner of one child process (its process and main-thread handles) and, until they are
// taken, of its three pipe ends. The child gets no console window (CREATE_NO_WINDOW) and
// inherits exactly its three pipe ends: no other handle of this process, and none of another
// child started at the same time.
//
// The standard-input end is opened for overlapped writing, so write_all_within can give up;
// the two output ends are read with read_pipe. A child that is dropped while it runs is left
// running.
class ChildProcess {
 public:
  // Errors are system error texts, e.g. "The system cannot find the file specified. (os
  // error 2)" for a missing program.
  static tl::expected<ChildProcess, std::string> spawn(const ProcessCommand& command);

  ChildProcess(ChildProcess&&) noexcept = default;
  ChildProcess& operator=(ChildProcess&&) noexcept = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() = default;

  std::uint32_t id() const noexcept { return id_; }

  UniqueHandle take_stdin() noexcept { return std::move(stdin_); }
  UniqueHandle take_stdout() noexcept { return std::move(stdout_); }
  UniqueHandle take_stderr() noexcept { return std::move(stderr_); }

  // Does not wait. No value: the child still runs.
  tl::expected<std::optional<ExitStatus>, std::string> try_wait();
  // TerminateProcess with KILLED_EXIT_CODE; nothing to do once the child has ended.
  tl::expected<void, std::string> kill();
  // Waits without a time limit.
  tl::expected<ExitStatus, std::string> wait();

 private:
  ChildProcess(UniqueHandle process, UniqueHandle thread, std::uint32_t id, UniqueHandle in,
               UniqueHandle out, UniqueHandle err) noexcept;
  tl::expected<ExitStatus, std::string> exit_status();

  UniqueHandle process_;
  UniqueHandle thread_;
  std::uint32_t id_ = 0;
  UniqueHandle stdin_;
  UniqueHandle stdout_;
  UniqueHandle stderr_;
};

}  // namespace ostrel::base::win32
