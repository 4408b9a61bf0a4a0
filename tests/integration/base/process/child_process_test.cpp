/*
 * Integration tests that start real programs through ChildProcess::spawn and check what the child
 * sees and what the parent gets back: pipe contents, exit codes and signals, arguments,
 * environment, working directory, start errors, descriptor flags and the SIGPIPE setting. The
 * helpers keep the tests short: spawned turns a failed start into an exception, read_all drains a
 * pipe to its end, and await_exit polls try_wait until a deadline. Most tests take the pipe ends
 * they need and close the child's input so it sees end of input. Only then do they read its output
 * and wait for it, because reading first would block on a child that still waits for more input.
 */
#include "base/process/child_process.hpp"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "base/process/pipe_write.hpp"
#include "base/process/system_error.hpp"
#include "integration/support/process_state.hpp"
#include "integration/support/temp_folder.hpp"

namespace ostrel::base {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using ::testing::HasSubstr;
using ostrel::testing::has_ended;

// Upper bound for every polling loop here; a hang fails the test after this long instead of
// blocking the run.
constexpr auto GENEROUS = seconds(20);

// A start failure becomes an exception with spawn's error text, which gtest reports as a failure
// of the test that called it.
ChildProcess spawned(ProcessCommand command) {
  auto child = ChildProcess::spawn(command);
  if (!child) throw std::runtime_error("spawn failed: " + child.error());
  return std::move(*child);
}

// Returns only at end of file or on a read error, and retries on EINTR so a signal does not cut
// the text short. It therefore blocks until every writer of the pipe has closed it.
std::string read_all(const UniqueFd& fd) {
  std::string text;
  char buffer[4096];
  while (true) {
    const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(count));
  }
}

// Polls the exit query until the child has ended or the deadline passes.
std::optional<ExitStatus> await_exit(ChildProcess& child) {
  // The deadline is fixed once, so the total wait is GENEROUS however many times the loop turns.
  const auto deadline = std::chrono::steady_clock::now() + GENEROUS;
  while (std::chrono::steady_clock::now() < deadline) {
    auto status = child.try_wait();
    // A failed exit query gives the same empty result as a timeout, so the caller cannot tell them
    // apart.
    if (!status) return std::nullopt;
    // The outer result holds an optional status: empty while the child runs, filled once it has
    // been reaped.
    if (status->has_value()) return *status;
    std::this_thread::sleep_for(milliseconds(5));
  }
  return std::nullopt;
}

TEST(ChildProcess, PipesCarryInputAndOutput) {
  ChildProcess cat = spawned({"/bin/cat", {}, {}, {}});
  UniqueFd in = cat.take_stdin();
  UniqueFd out = cat.take_stdout();
  ASSERT_TRUE(write_all_within(in, "hello\nworld", seconds(10)));
  // Closing the write end is what lets cat see end of input and close its output; without it
  // read_all would block.
  in.reset();
  EXPECT_EQ(read_all(out), "hello\nworld");
  const auto status = cat.wait();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code(), 0);
  EXPECT_EQ(status->signal(), std::nullopt);
}

TEST(ChildProcess, ReportsStandardErrorAndExitCode) {
  // The two streams are separate pipes, so each read gets only its own text.
  ChildProcess shell = spawned({"/bin/sh", {"-c", "printf out; printf err >&2; exit 3"}, {}, {}});
  const UniqueFd out = shell.take_stdout();
  const UniqueFd err = shell.take_stderr();
  EXPECT_EQ(read_all(out), "out");
  EXPECT_EQ(read_all(err), "err");
  const auto status = shell.wait();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code(), 3);
}

TEST(ChildProcess, ArgumentsReachTheProgramWithoutAShell) {
  // "sh" becomes $0, so "$@" is the four arguments after it; each is printed followed by '|', and
  // the empty last one yields the final "||". "$HOME" and "*" arriving unchanged shows no shell
  // expanded them on the way.
  ChildProcess shell =
      spawned({"/bin/sh", {"-c", R"(printf '%s|' "$@")", "sh", "a b", "$HOME", "*", ""}, {}, {}});
  const UniqueFd out = shell.take_stdout();
  EXPECT_EQ(read_all(out), "a b|$HOME|*||");
}

// The variables are set in this process before the spawn, so the child inherits them. The given
// pairs are added or replace inherited ones. They are unset at the end so later tests do not see
// them.
TEST(ChildProcess, AddsVariablesToTheInheritedEnvironment) {
  ::setenv("OSTREL_TEST_INHERITED", "kept", 1);
  ::setenv("OSTREL_TEST_REPLACED", "old", 1);
  ChildProcess env = spawned(
      {"/usr/bin/env", {}, {}, {{"OSTREL_TEST_ADDED", "1"}, {"OSTREL_TEST_REPLACED", "new"}}});
  const UniqueFd out = env.take_stdout();
  std::istringstream lines(read_all(out));
  std::vector<std::string> ostrel_lines;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("OSTREL_TEST_", 0) == 0) ostrel_lines.push_back(line);
  }
  // env prints in environment order, which is not fixed, so the lines are sorted before comparing.
  std::sort(ostrel_lines.begin(), ostrel_lines.end());
  EXPECT_EQ(ostrel_lines,
            (std::vector<std::string>{"OSTREL_TEST_ADDED=1", "OSTREL_TEST_INHERITED=kept",
                                      "OSTREL_TEST_REPLACED=new"}));
  ::unsetenv("OSTREL_TEST_INHERITED");
  ::unsetenv("OSTREL_TEST_REPLACED");
}

TEST(ChildProcess, StartsInTheGivenWorkingDirectory) {
  const testing::TempFolder folder;
  // -P makes pwd print the path with links resolved, and the output is compared with folder.path()
  // as given.
  ChildProcess pwd = spawned({"/bin/pwd", {"-P"}, folder.path(), {}});
  const UniqueFd out = pwd.take_stdout();
  EXPECT_EQ(read_all(out), folder.path().native() + "\n");
}

TEST(ChildProcess, ReportsWhyItCouldNotStart) {
  const testing::TempFolder folder;
  const auto plain_file = folder.path() / "not-executable";
  std::ofstream(plain_file) << "#!/bin/sh\n";
  struct Case {
    std::string name;
    ProcessCommand command;
    std::string error;
  };
  // Each error is either the system message with its number, in system_error_text's format, or
  // spawn's own text for a command it refuses before starting anything.
  const std::vector<Case> table = {
      {"missing program",
       {folder.path() / "missing", {}, {}, {}},
       "No such file or directory (os error 2)"},
      {"not executable", {plain_file, {}, {}, {}}, "Permission denied (os error 13)"},
      {"a directory", {folder.path(), {}, {}, {}}, "Permission denied (os error 13)"},
      {"missing working directory",
       {"/bin/true", {}, folder.path() / "gone", {}},
       "No such file or directory (os error 2)"},
      {"NUL in an argument",
       {"/bin/true", {std::string("a\0b", 3)}, {}, {}},
       "the command holds a NUL byte"},
      {"bad variable name",
       {"/bin/true", {}, {}, {{"A=B", "1"}}},
       "an environment variable name is empty or holds '='"},
  };
  // Every case runs both with and without ends_with_this_process, so both ways of starting must
  // report the same text.
  for (const bool ends_with_this_process : {false, true}) {
    for (auto entry : table) {
      entry.command.ends_with_this_process = ends_with_this_process;
      const auto child = ChildProcess::spawn(entry.command);
      ASSERT_FALSE(child.has_value()) << entry.name;
      EXPECT_EQ(child.error(), entry.error) << entry.name << ", ending with this process "
                                            << ends_with_this_process;
    }
  }
}

TEST(ChildProcess, ExitQueryDoesNotWait) {
  ChildProcess cat = spawned({"/bin/cat", {}, {}, {}});
  // A running child gives a successful query holding no status.
  const auto running = cat.try_wait();
  ASSERT_TRUE(running);
  EXPECT_FALSE(running->has_value());

  // Dropping the taken input closes it, so cat reads end of input and exits with 0.
  cat.take_stdin().reset();
  const auto status = await_exit(cat);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code(), 0);
  // Once reaped, the status is remembered and the id is no longer touched.
  EXPECT_EQ(cat.try_wait().value()->code(), 0);
  // After reaping, kill still succeeds, and wait returns the status already stored instead of
  // waiting on the id again.
  EXPECT_TRUE(cat.kill());
  EXPECT_EQ(cat.wait().value().code(), 0);
}

TEST(ChildProcess, KillEndsTheChildWithSigkill) {
  ChildProcess cat = spawned({"/bin/cat", {}, {}, {}});
  ASSERT_TRUE(cat.kill());
  const auto status = cat.wait();
  ASSERT_TRUE(status);
  // A child ended by a signal has a signal and no exit code.
  EXPECT_EQ(status->signal(), SIGKILL);
  EXPECT_EQ(status->code(), std::nullopt);
}

TEST(ChildProcess, ReportsTheSignalThatEndedTheChild) {
  // The shell signals itself, so the status carries SIGTERM.
  ChildProcess shell = spawned({"/bin/sh", {"-c", "kill -TERM $$"}, {}, {}});
  const auto status = shell.wait();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->signal(), SIGTERM);
}

// /bin/true never reads, and once it is reaped the pipe has no reader, so the write gets EPIPE.
// Because this process ignores SIGPIPE, as a later test checks, that arrives as error text instead
// of ending the run.
TEST(ChildProcess, WritingToAnEndedChildFailsInsteadOfRaisingSigpipe) {
  ChildProcess done = spawned({"/bin/true", {}, {}, {}});
  const UniqueFd in = done.take_stdin();
  ASSERT_TRUE(done.wait());
  const auto written = write_all_within(in, "anyone there?\n", seconds(10));
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), "Broken pipe (os error 32)");
}

TEST(ChildProcess, WriteToAChildThatDoesNotReadTimesOut) {
  ChildProcess sleeper = spawned({"/bin/sleep", {"60"}, {}, {}});
  const UniqueFd in = sleeper.take_stdin();
  // 4 MiB is more than the pipe buffer takes, and sleep never reads, so the write blocks until the
  // 200 ms limit.
  const std::string more_than_a_pipe_holds(4 * 1024 * 1024, 'x');
  const auto written = write_all_within(in, more_than_a_pipe_holds, milliseconds(200));
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), "write timed out after 200 ms");
  // sleep is killed and reaped so it does not keep running for its 60 seconds.
  ASSERT_TRUE(sleeper.kill());
  ASSERT_TRUE(sleeper.wait());
}

TEST(ChildProcess, LargeWritesCompleteWhileTheChildReads) {
  ChildProcess wc = spawned({"/usr/bin/wc", {"-c"}, {}, {}});
  UniqueFd in = wc.take_stdin();
  const UniqueFd out = wc.take_stdout();
  // 10 * 1024 * 1024 = 10485760, the count wc -c prints once the input is closed; the output is
  // small, so it cannot fill its pipe while the write runs.
  ASSERT_TRUE(write_all_within(in, std::string(10 * 1024 * 1024, 'y'), seconds(30)));
  in.reset();
  EXPECT_EQ(read_all(out), "10485760\n");
}

TEST(ChildProcess, DescriptorsAreNotInheritedByOtherChildren) {
  ChildProcess cat = spawned({"/bin/cat", {}, {}, {}});
  UniqueFd in = cat.take_stdin();
  const UniqueFd out = cat.take_stdout();
  const UniqueFd err = cat.take_stderr();
  for (const int fd : {in.get(), out.get(), err.get()}) {
    // Each end taken by the parent carries FD_CLOEXEC, so a later exec does not pass it on.
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  }
  // The second child starts while this process still holds cat's input write end.
  ChildProcess sleeper = spawned({"/bin/sleep", {"60"}, {}, {}});
  // Were the write end inherited by the second child, cat would never see the end of its input.
  in.reset();
  const auto status = await_exit(cat);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code(), 0);
  ASSERT_TRUE(sleeper.kill());
  ASSERT_TRUE(sleeper.wait());
}

// SigIgn is a hexadecimal mask in which signal n is bit n-1. If the line is missing, every bit is
// returned set.
std::uint64_t ignored_signals(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigIgn:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
  }
  return ~std::uint64_t{0};
}

TEST(ChildProcess, ThisProcessIgnoresSigpipeButChildrenDoNot) {
  ChildProcess cat = spawned({"/bin/cat", {}, {}, {}});
  const std::uint64_t sigpipe_bit = std::uint64_t{1} << (SIGPIPE - 1);
  EXPECT_NE(ignored_signals(::getpid()) & sigpipe_bit, 0U);
  EXPECT_EQ(ignored_signals(cat.id()) & sigpipe_bit, 0U);
}

// The ChildProcess is dropped in the inner scope while cat is still running.
TEST(ChildProcess, AChildDroppedWhileRunningIsReapedWhenItEnds) {
  pid_t pid = 0;
  {
    ChildProcess cat = spawned({"/bin/cat", {}, {}, {}});
    pid = cat.id();
  }
  // Dropping closed its input, so cat ends; with nobody reaping, /proc would keep a zombie.
  const auto deadline = std::chrono::steady_clock::now() + GENEROUS;
  // The /proc entry stays until the ended child is reaped, so its disappearance shows that
  // something reaped it.
  while (std::filesystem::exists("/proc/" + std::to_string(pid)) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(5));
  }
  EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(pid)));
}

// Polls has_ended every 5 ms; false once GENEROUS has passed.
bool ends_within_generous(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + GENEROUS;
  while (!has_ended(pid)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(5));
  }
  return true;
}

// OSTREL_TIED_PARENT writes the id of a child it started as its first output line. Each case ends
// that parent in a different way, and the child must end with it.
TEST(ChildProcess, AChildThatEndsWithThisProcessOutlivesTheThreadThatStartedItButNotTheProcess) {
  struct Case {
    const char* name;
    std::function<void(ChildProcess& parent)> end;
  };
  const std::vector<Case> table = {
      {"returns", [](ChildProcess& parent) { parent.take_stdin().reset(); }},
      {"crashes", [](ChildProcess& parent) { ::kill(parent.id(), SIGSEGV); }},
      {"is terminated", [](ChildProcess& parent) { ::kill(parent.id(), SIGTERM); }},
      {"is killed", [](ChildProcess& parent) { (void)parent.kill(); }},
  };
  for (const auto& entry : table) {
    ChildProcess parent = spawned({OSTREL_TIED_PARENT, {}, {}, {}});
    const UniqueFd out = parent.take_stdout();
    std::string line;
    char byte = 0;
    while (::read(out.get(), &byte, 1) == 1 && byte != '\n') line.push_back(byte);
    ASSERT_FALSE(line.empty()) << entry.name;
    const pid_t child = std::stoi(line);
    // The thread that started it has ended by now.
    std::this_thread::sleep_for(milliseconds(100));
    // The child must still be running once the thread that started it has ended.
    EXPECT_FALSE(has_ended(child)) << entry.name;

    // Each case ends the parent a different way: end of input, SIGSEGV, SIGTERM or SIGKILL. Each
    // must end the child within GENEROUS.
    entry.end(parent);
    EXPECT_TRUE(parent.wait()) << entry.name;
    EXPECT_TRUE(ends_within_generous(child)) << entry.name;
  }
}

// The same "message (os error N)" format used in the start errors above.
TEST(SystemErrorText, IsTheMessageFollowedByTheNumber) {
  EXPECT_EQ(system_error_text(ENOENT), "No such file or directory (os error 2)");
  EXPECT_EQ(system_error_text(EACCES), "Permission denied (os error 13)");
  EXPECT_EQ(system_error_text(EPIPE), "Broken pipe (os error 32)");
}

}  // namespace
}  // namespace ostrel::base
