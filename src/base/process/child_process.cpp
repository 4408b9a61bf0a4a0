/*
 * Starts a program on POSIX with its standard streams on new pipes, and owns it until it is
 * reaped. spawn validates the command, sets SIGPIPE to ignored once, makes three close-on-exec
 * pipes lifted above 0..2, and builds argv and the merged environment as strings whose pointers go
 * into a PreparedSpawn. It then starts the child with posix_spawn, or through the launcher thread
 * when the child must end with this process. The parent keeps the write end of the input pipe and
 * the read ends of the output pipes. try_wait and wait cache the status in status_, which kill and
 * the destructor check so that a reaped id is never touched again.
 */
#include "base/process/child_process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

#include "base/process/parent_death_spawn.hpp"
#include "base/process/system_error.hpp"

namespace ostrel::base {
namespace {

constexpr std::string_view NUL_IN_COMMAND = "the command holds a NUL byte";
constexpr std::string_view BAD_VARIABLE_NAME = "an environment variable name is empty or holds '='";

// Runs once per process, however many spawns race, through call_once; a write to a pipe whose
// reader has exited then fails with EPIPE.
void ignore_broken_pipe_signal() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
  });
}

// Keeps a descriptor above 0..2 so that duplicating it onto a standard stream in the child
// never meets itself, which would leave close-on-exec set.
tl::expected<void, int> lift_above_standard_streams(UniqueFd& fd) {
  if (fd.get() > STDERR_FILENO) return {};
  // F_DUPFD_CLOEXEC takes the lowest free number at or above 3. A pipe end that got 0, for example
  // because standard input was closed, moves to 3 or higher, and reset closes the old number.
  const int lifted = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (lifted < 0) return tl::unexpected(errno);
  fd.reset(lifted);
  return {};
}

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

tl::expected<Pipe, int> make_pipe() {
  int fds[2];
  // O_CLOEXEC keeps these ends out of every other child; the dup2 onto 0..2 in the child clears
  // the flag only on the copy.
  if (::pipe2(fds, O_CLOEXEC) != 0) return tl::unexpected(errno);
  Pipe pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
  if (auto lifted = lift_above_standard_streams(pipe.read); !lifted) {
    return tl::unexpected(lifted.error());
  }
  if (auto lifted = lift_above_standard_streams(pipe.write); !lifted) {
    return tl::unexpected(lifted.error());
  }
  return pipe;
}

class SpawnFileActions {
 public:
  SpawnFileActions() { ::posix_spawn_file_actions_init(&actions_); }
  ~SpawnFileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  SpawnFileActions(const SpawnFileActions&) = delete;
  SpawnFileActions& operator=(const SpawnFileActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
};

class SpawnAttributes {
 public:
  SpawnAttributes() { ::posix_spawnattr_init(&attributes_); }
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  posix_spawnattr_t* get() { return &attributes_; }

 private:
  posix_spawnattr_t attributes_{};
};

bool has_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// Returns an empty view when the command is fine. A bad variable name is reported at once, ahead
// of any NUL found so far; a NUL anywhere would cut the C strings handed to exec.
std::string_view check_command(const ProcessCommand& command) {
  bool nul = has_nul(command.program.native()) ||
             (command.working_directory && has_nul(command.working_directory->native()));
  for (const auto& argument : command.arguments) nul = nul || has_nul(argument);
  for (const auto& [name, value] : command.environment) {
    if (name.empty() || name.find('=') != std::string::npos) return BAD_VARIABLE_NAME;
    nul = nul || has_nul(name) || has_nul(value);
  }
  return nul ? NUL_IN_COMMAND : std::string_view{};
}

// Copies environ entry by entry, dropping each one whose name (the text before the first '=') the
// command also sets, then appends the command's pairs in order. For example, PATH=/bin plus {PATH,
// /opt} gives PATH=/opt at the end. A name given twice in the command appears twice.
std::vector<std::string> child_environment(const ProcessCommand& command) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    // An entry without '=' keeps its whole text as its name, because a length of npos takes the
    // rest.
    const std::string_view name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const auto& added : command.environment) replaced = replaced || added.first == name;
    if (!replaced) entries.emplace_back(text);
  }
  for (const auto& [name, value] : command.environment) entries.push_back(name + "=" + value);
  return entries;
}

// The pointers point into the strings' buffers, so the strings must outlive the pointers and must
// not change while the pointers are used; the null at the end is the terminator that exec and
// posix_spawn expect.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

pid_t wait_for(pid_t pid, int& wait_status, int options) {
  pid_t result = 0;
  do {
    result = ::waitpid(pid, &wait_status, options);
  } while (result < 0 && errno == EINTR);
  return result;
}

tl::expected<pid_t, int> spawn_plainly(const PreparedSpawn& spawn) {
  SpawnFileActions actions;
  ::posix_spawn_file_actions_adddup2(actions.get(), spawn.input, STDIN_FILENO);
  ::posix_spawn_file_actions_adddup2(actions.get(), spawn.output, STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(actions.get(), spawn.error_output, STDERR_FILENO);
  if (spawn.working_directory != nullptr) {
    ::posix_spawn_file_actions_addchdir_np(actions.get(), spawn.working_directory);
  }

  // The child starts with no signals blocked and with SIGPIPE back at its default, undoing the
  // SIG_IGN set for this process, which exec would otherwise carry over.
  SpawnAttributes attributes;
  sigset_t no_signals;
  sigemptyset(&no_signals);
  sigset_t default_signals;
  sigemptyset(&default_signals);
  sigaddset(&default_signals, SIGPIPE);
  ::posix_spawnattr_setsigmask(attributes.get(), &no_signals);
  ::posix_spawnattr_setsigdefault(attributes.get(), &default_signals);
  ::posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // glibc reports a failed exec or chdir in the child as posix_spawn's own result.
  pid_t pid = -1;
  const int result =
      ::posix_spawn(&pid, spawn.program, actions.get(), attributes.get(), spawn.argv, spawn.envp);
  if (result != 0) return tl::unexpected(result);
  return pid;
}

}  // namespace

std::optional<int> ExitStatus::code() const noexcept {
  if (!WIFEXITED(wait_status_)) return std::nullopt;
  return WEXITSTATUS(wait_status_);
}

std::optional<int> ExitStatus::signal() const noexcept {
  if (!WIFSIGNALED(wait_status_)) return std::nullopt;
  return WTERMSIG(wait_status_);
}

tl::expected<ChildProcess, std::string> ChildProcess::spawn(const ProcessCommand& command) {
  if (const std::string_view problem = check_command(command); !problem.empty()) {
    return tl::unexpected(std::string(problem));
  }
  ignore_broken_pipe_signal();

  auto in = make_pipe();
  if (!in) return tl::unexpected(system_error_text(in.error()));
  auto out = make_pipe();
  if (!out) return tl::unexpected(system_error_text(out.error()));
  auto err = make_pipe();
  if (!err) return tl::unexpected(system_error_text(err.error()));

  // Resolved here: a relative path would otherwise be looked up in the new working directory.
  std::error_code absolute_error;
  const std::filesystem::path program = std::filesystem::absolute(command.program, absolute_error);
  if (absolute_error) return tl::unexpected(system_error_text(absolute_error.value()));

  // argv[0] is the absolute program path, not the name as given.
  std::vector<std::string> arguments{program.native()};
  arguments.insert(arguments.end(), command.arguments.begin(), command.arguments.end());
  std::vector<std::string> environment = child_environment(command);
  std::vector<char*> argv = pointers_to(arguments);
  std::vector<char*> envp = pointers_to(environment);

  // Borrows from program, argv, envp, arguments and environment, all locals that stay alive until
  // the spawn call returns.
  const PreparedSpawn prepared{
      .program = program.c_str(),
      .argv = argv.data(),
      .envp = envp.data(),
      .input = in->read.get(),
      .output = out->write.get(),
      .error_output = err->write.get(),
      .working_directory = command.working_directory ? command.working_directory->c_str() : nullptr,
  };
  auto pid = command.ends_with_this_process ? spawn_ending_with_this_process(prepared)
                                            : spawn_plainly(prepared);
  if (!pid) return tl::unexpected(system_error_text(pid.error()));
  // Only the parent's ends are kept. The child's ends close when the Pipe locals go out of scope,
  // so each side sees end of file once the other side's copies are closed.
  return ChildProcess(*pid, std::move(in->write), std::move(out->read), std::move(err->read));
}

ChildProcess::ChildProcess(pid_t pid, UniqueFd in, UniqueFd out, UniqueFd err) noexcept
    : pid_(pid), stdin_(std::move(in)), stdout_(std::move(out)), stderr_(std::move(err)) {}

// The moved-from object is left with pid -1 and no status, so its destructor and methods leave the
// child alone.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      status_(std::exchange(other.status_, std::nullopt)),
      stdin_(std::move(other.stdin_)),
      stdout_(std::move(other.stdout_)),
      stderr_(std::move(other.stderr_)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    // The child this object held until now goes to the background reaper first, just as it would
    // in the destructor.
    reap_in_background();
    pid_ = std::exchange(other.pid_, -1);
    status_ = std::exchange(other.status_, std::nullopt);
    stdin_ = std::move(other.stdin_);
    stdout_ = std::move(other.stdout_);
    stderr_ = std::move(other.stderr_);
  }
  return *this;
}

ChildProcess::~ChildProcess() { reap_in_background(); }

void ChildProcess::reap_in_background() noexcept {
  // Returns at once for an empty object or one already reaped. A nonzero result from the WNOHANG
  // wait means the child was reaped just now or the wait failed; only 0, still running, needs a
  // thread.
  if (pid_ <= 0 || status_) return;
  int wait_status = 0;
  if (wait_for(pid_, wait_status, WNOHANG) != 0) return;
  try {
    // The thread copies the pid, because this object is about to be destroyed or overwritten.
    std::thread([pid = pid_] {
      int ignored = 0;
      wait_for(pid, ignored, 0);
    }).detach();
  } catch (const std::system_error&) {
    // Without a thread the ended child stays a zombie until this process exits.
  }
}

tl::expected<std::optional<ExitStatus>, std::string> ChildProcess::try_wait() {
  if (status_) return status_;
  if (pid_ <= 0) return tl::unexpected(system_error_text(ECHILD));
  int wait_status = 0;
  const pid_t result = wait_for(pid_, wait_status, WNOHANG);
  if (result < 0) return tl::unexpected(system_error_text(errno));
  if (result == 0) return std::nullopt;
  // Cached so that later calls, kill and the destructor know the id is no longer this child's.
  status_ = ExitStatus(wait_status);
  return status_;
}

tl::expected<void, std::string> ChildProcess::kill() {
  // Once reaped the id may belong to another process.
  if (status_) return {};
  if (pid_ <= 0) return tl::unexpected(system_error_text(ECHILD));
  if (::kill(pid_, SIGKILL) != 0) return tl::unexpected(system_error_text(errno));
  return {};
}

tl::expected<ExitStatus, std::string> ChildProcess::wait() {
  if (status_) return *status_;
  if (pid_ <= 0) return tl::unexpected(system_error_text(ECHILD));
  int wait_status = 0;
  if (wait_for(pid_, wait_status, 0) < 0) return tl::unexpected(system_error_text(errno));
  status_ = ExitStatus(wait_status);
  return *status_;
}

}  // namespace ostrel::base
