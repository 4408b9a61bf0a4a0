#include "base/process/parent_death_spawn.hpp"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace ostrel::base {
namespace {

// Exit code of a child that could not become the program; its parent reads the reason.
constexpr int CHILD_SETUP_FAILED = 127;

[[noreturn]] void fail_in_child(int report, int error_number) {
  (void)!::write(report, &error_number, sizeof error_number);
  ::_exit(CHILD_SETUP_FAILED);
}

// Runs in the forked child of a threaded process: system calls only.
[[noreturn]] void become_child(const PreparedSpawn& spawn, pid_t parent, int report) {
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail_in_child(report, errno);
  // The parent may have died before the signal was asked for.
  if (::getppid() != parent) ::_exit(CHILD_SETUP_FAILED);

  // Every signal is blocked here; handlers of the parent must not run in the child once
  // they are unblocked, and the ignored SIGPIPE gets its default back.
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction action {};
    if (::sigaction(signal, nullptr, &action) != 0) continue;
    if (action.sa_handler == SIG_DFL) continue;
    if (action.sa_handler == SIG_IGN && signal != SIGPIPE) continue;
    action = {};
    action.sa_handler = SIG_DFL;
    ::sigaction(signal, &action, nullptr);
  }
  if (::dup2(spawn.input, STDIN_FILENO) < 0 || ::dup2(spawn.output, STDOUT_FILENO) < 0 ||
      ::dup2(spawn.error_output, STDERR_FILENO) < 0) {
    fail_in_child(report, errno);
  }
  if (spawn.working_directory != nullptr && ::chdir(spawn.working_directory) != 0) {
    fail_in_child(report, errno);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execve(spawn.program, spawn.argv, spawn.envp);
  fail_in_child(report, errno);
}

tl::expected<pid_t, int> fork_and_exec(const PreparedSpawn& spawn) {
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return tl::unexpected(errno);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) become_child(spawn, parent, report[1]);
  const int fork_error = errno;
  ::close(report[1]);
  if (pid < 0) {
    ::close(report[0]);
    return tl::unexpected(fork_error);
  }
  int child_error = 0;
  ssize_t count = 0;
  do {
    count = ::read(report[0], &child_error, sizeof child_error);
  } while (count < 0 && errno == EINTR);
  ::close(report[0]);
  if (count != static_cast<ssize_t>(sizeof child_error)) return pid;

  int ignored = 0;
  while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
  }
  return tl::unexpected(child_error);
}

// The thread that forks every child that ends with this process. It is never stopped, and it
// blocks every signal, so each child starts with them blocked until it has reset handlers.
class Launcher {
 public:
  static Launcher& instance() {
    // Never destroyed: the thread waits on it until the process ends.
    static Launcher* const launcher = new Launcher;
    return *launcher;
  }

  tl::expected<pid_t, int> spawn(const PreparedSpawn& spawn) {
    const std::lock_guard one_caller(caller_lock_);
    std::unique_lock lock(lock_);
    if (!started_) {
      try {
        std::thread([this] { serve(); }).detach();
      } catch (const std::system_error& error) {
        return tl::unexpected(error.code().value());
      }
      started_ = true;
    }
    job_ = &spawn;
    result_.reset();
    wake_.notify_all();
    done_.wait(lock, [this] { return result_.has_value(); });
    return *result_;
  }

 private:
  void serve() {
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
    std::unique_lock lock(lock_);
    while (true) {
      wake_.wait(lock, [this] { return job_ != nullptr; });
      result_ = fork_and_exec(*job_);
      job_ = nullptr;
      done_.notify_all();
    }
  }

  std::mutex caller_lock_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable done_;
  bool started_ = false;
  const PreparedSpawn* job_ = nullptr;
  std::optional<tl::expected<pid_t, int>> result_;
};

}  // namespace

tl::expected<pid_t, int> spawn_ending_with_this_process(const PreparedSpawn& spawn) {
  return Launcher::instance().spawn(spawn);
}

}  // namespace ostrel::base
