/*
 * Integration tests for ChildProcess on Windows, run against a child_probe program beside the test
 * binary. The probe's first argument picks what it does: echo, fail, hold, count, exit with a
 * code, or report. Commands are built as program, arguments, working directory and added
 * variables. spawned throws on failure, and report_of prepends "report", reads the child's JSON
 * from stdout and expects exit code 0. Tests take only the pipe handles they need, write with a
 * deadline, read to end of file and poll try_wait.
 */
#include "base/process/win32/child_process.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/agent_bridge/win32/companion_location.hpp"
#include "base/paths/win32/known_folders.hpp"
#include "base/process/win32/pipe_io.hpp"
#include "base/win32/system_error.hpp"
#include "base/win32/wide_text.hpp"
#include "windows/support/output_lines.hpp"
#include "windows/support/program_files.hpp"

namespace ostrel::base::win32 {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using testing::program_beside;
using testing::read_all;
using testing::ScratchFolder;

// Upper bound for await_exit's polling; reaching it counts as the child never ending.
constexpr auto GENEROUS = seconds(20);

std::filesystem::path probe() { return program_beside("child_probe"); }

ChildProcess spawned(const ProcessCommand& command) {
  auto child = ChildProcess::spawn(command);
  if (!child) throw std::runtime_error("spawn failed: " + child.error());
  return std::move(*child);
}

nlohmann::json report_of(ProcessCommand command) {
  command.arguments.insert(command.arguments.begin(), "report");
  ChildProcess child = spawned(command);
  // stdout is read to its end before waiting. Otherwise a child writing more than the pipe holds
  // could block on a full pipe while the parent waits for it.
  const UniqueHandle out = child.take_stdout();
  const std::string text = read_all(out);
  EXPECT_EQ(child.wait().value().code(), 0u);
  return nlohmann::json::parse(text);
}

// Polls the exit query until the child has ended or the deadline passes.
std::optional<ExitStatus> await_exit(ChildProcess& child) {
  const auto deadline = std::chrono::steady_clock::now() + GENEROUS;
  while (std::chrono::steady_clock::now() < deadline) {
    auto status = child.try_wait();
    // A failed query and a child still running at the deadline both yield nullopt, which the
    // callers treat as failure.
    if (!status) return std::nullopt;
    if (status->has_value()) return *status;
    std::this_thread::sleep_for(milliseconds(5));
  }
  return std::nullopt;
}

// A null value deletes the variable from this process.
void set_variable(const wchar_t* name, const wchar_t* value) {
  ::SetEnvironmentVariableW(name, value);
}

TEST(ChildProcess, PipesCarryInputAndOutput) {
  ChildProcess echo = spawned({probe(), {"echo"}, {}, {}});
  UniqueHandle in = echo.take_stdin();
  const UniqueHandle out = echo.take_stdout();
  ASSERT_TRUE(write_all_within(in, "hello\nwörld 😀", seconds(10)));
  // Closing the write end is the child's end of input; echo finishes, and read_all returns, only
  // after this.
  in.reset();
  EXPECT_EQ(read_all(out), "hello\nwörld 😀");
  EXPECT_EQ(echo.wait().value().code(), 0u);
}

TEST(ChildProcess, ReportsStandardErrorAndExitCode) {
  ChildProcess failing = spawned({probe(), {"fail"}, {}, {}});
  const UniqueHandle out = failing.take_stdout();
  const UniqueHandle err = failing.take_stderr();
  EXPECT_EQ(read_all(out), "out");
  EXPECT_EQ(read_all(err), "err");
  EXPECT_EQ(failing.wait().value().code(), 3u);
}

TEST(ChildProcess, ArgumentsReachTheProgramUnchanged) {
  // Each argument stresses command-line quoting: spaces, an empty one, non-ASCII, quotes, trailing
  // backslashes, a tab, and wildcard or %VAR% text. All of them must reach the child literally.
  const std::vector<std::string> arguments = {"plain",
                                              "a b",
                                              "",
                                              "ü日本",
                                              "😀",
                                              R"(say "hi")",
                                              R"(trail\)",
                                              R"(\\server\share\)",
                                              "tab\there",
                                              R"(a\\"b)",
                                              R"(ends in quote")",
                                              "*",
                                              "%PATH%"};
  const nlohmann::json report = report_of({probe(), arguments, {}, {}});
  std::vector<std::string> expected{"report"};
  expected.insert(expected.end(), arguments.begin(), arguments.end());
  EXPECT_EQ(report["args"].get<std::vector<std::string>>(), expected);
}

TEST(ChildProcess, AddsVariablesToTheInheritedEnvironment) {
  set_variable(L"OSTREL_TEST_INHERITED", L"kept");
  set_variable(L"OSTREL_TEST_REPLACED", L"old");
  // Windows compares names without regard to case: the added name replaces the old one.
  const nlohmann::json report = report_of({probe(),
                                           {},
                                           {},
                                           {{"OSTREL_TEST_ADDED", "1"},
                                            {"ostrel_test_replaced", "new"},
                                            {"OSTREL_TEST_TEXT", "ü 日本 😀"}}});
  EXPECT_EQ(report["env"], (nlohmann::json{{"OSTREL_TEST_ADDED", "1"},
                                           {"OSTREL_TEST_INHERITED", "kept"},
                                           {"OSTREL_TEST_TEXT", "ü 日本 😀"}}));
  // The variables set on this process are removed so later tests start without them.
  set_variable(L"OSTREL_TEST_INHERITED", nullptr);
  set_variable(L"OSTREL_TEST_REPLACED", nullptr);
}

TEST(ChildProcess, StartsInTheGivenWorkingDirectoryWithoutAConsoleWindow) {
  const ScratchFolder folder;
  const nlohmann::json report = report_of({probe(), {}, folder.path(), {}});
  EXPECT_EQ(report["cwd"], path_to_utf8(folder.path()));
  EXPECT_EQ(report["console"], false);
}

TEST(ChildProcess, ARelativeProgramIsResolvedBeforeTheWorkingDirectoryChanges) {
  const ScratchFolder folder;
  const std::filesystem::path before = std::filesystem::current_path();
  // The working directory moves to the probe's folder so the bare file name resolves there. spawn
  // must resolve it before switching to folder.path(), where no such program exists.
  std::filesystem::current_path(probe().parent_path());
  const auto child = ChildProcess::spawn({probe().filename(), {"exit", "0"}, folder.path(), {}});
  std::filesystem::current_path(before);
  ASSERT_TRUE(child.has_value()) << child.error();
}

TEST(ChildProcess, ReportsWhyItCouldNotStart) {
  const ScratchFolder folder;
  struct Case {
    std::string name;
    ProcessCommand command;
    std::string error;
  };
  // A missing working directory maps to ERROR_DIRECTORY. NUL bytes and bad variable names are
  // refused with the shell's own messages rather than a system error.
  const std::vector<Case> table = {
      {"missing program", {folder.path() / "missing.exe", {}, {}, {}}, system_error_text(2)},
      {"missing working directory",
       {probe(), {}, folder.path() / "gone", {}},
       system_error_text(ERROR_DIRECTORY)},
      {"NUL in an argument",
       {probe(), {std::string("a\0b", 3)}, {}, {}},
       "the command holds a NUL byte"},
      {"NUL in a value",
       {probe(), {}, {}, {{"A", std::string("1\0", 2)}}},
       "the command holds a NUL byte"},
      {"bad variable name",
       {probe(), {}, {}, {{"A=B", "1"}}},
       "an environment variable name is empty or holds '='"},
      {"empty variable name",
       {probe(), {}, {}, {{"", "1"}}},
       "an environment variable name is empty or holds '='"},
  };
  for (const auto& entry : table) {
    const auto child = ChildProcess::spawn(entry.command);
    ASSERT_FALSE(child.has_value()) << entry.name;
    EXPECT_EQ(child.error(), entry.error) << entry.name;
  }
}

TEST(ChildProcess, ADirectoryIsNoProgram) {
  const ScratchFolder folder;
  const auto child = ChildProcess::spawn({folder.path(), {}, {}, {}});
  ASSERT_FALSE(child.has_value());
  // Only the system-error suffix is matched, not a particular code.
  EXPECT_THAT(child.error(), ::testing::HasSubstr(" (os error "));
}

TEST(ChildProcess, ExitQueryDoesNotWait) {
  ChildProcess echo = spawned({probe(), {"echo"}, {}, {}});
  // Queried right after the spawn while echo still waits for input, so the result succeeds but
  // holds no status.
  const auto running = echo.try_wait();
  ASSERT_TRUE(running);
  EXPECT_FALSE(running->has_value());

  echo.take_stdin().reset();
  const auto status = await_exit(echo);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code(), 0u);
  // Once the child has ended, kill still reports success and wait returns the recorded code 0, not
  // the killed code.
  EXPECT_EQ(echo.try_wait().value()->code(), 0u);
  EXPECT_TRUE(echo.kill());
  EXPECT_EQ(echo.wait().value().code(), 0u);
}

// 259 is STILL_ACTIVE, so the exit query must look past the code and still report an ended child.
TEST(ChildProcess, ExitCode259IsAnEndedChildNotARunningOne) {
  ChildProcess child = spawned({probe(), {"exit", "259"}, {}, {}});
  const auto status = await_exit(child);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code(), 259u);
}

TEST(ChildProcess, KillEndsTheChildWithExitCodeOneAndClosesItsOutput) {
  ChildProcess holder = spawned({probe(), {"hold"}, {}, {}});
  const UniqueHandle out = holder.take_stdout();
  ASSERT_TRUE(holder.kill());
  EXPECT_EQ(holder.wait().value().code(), KILLED_EXIT_CODE);
  EXPECT_EQ(KILLED_EXIT_CODE, 1u);
  // The killed child wrote nothing and its pipe end closed, so read_all returns empty at end of
  // file. A second kill on it still succeeds.
  EXPECT_EQ(read_all(out), "");
  EXPECT_TRUE(holder.kill());
}

TEST(ChildProcess, WritingToAnEndedChildFailsInsteadOfWaiting) {
  ChildProcess done = spawned({probe(), {"exit", "0"}, {}, {}});
  const UniqueHandle in = done.take_stdin();
  ASSERT_TRUE(done.wait());
  // Windows refuses the first write with ERROR_NO_DATA; Wine takes what fits into the pipe's
  // buffer and then refuses with ERROR_BROKEN_PIPE. Either way the write ends with an error.
  const auto written = write_all_within(in, std::string(1024 * 1024, 'x'), seconds(20));
  ASSERT_FALSE(written.has_value());
  EXPECT_THAT(written.error(), ::testing::AnyOf(system_error_text(ERROR_NO_DATA),
                                                system_error_text(ERROR_BROKEN_PIPE)));
}

TEST(ChildProcess, WriteToAChildThatDoesNotReadTimesOut) {
  ChildProcess holder = spawned({probe(), {"hold"}, {}, {}});
  const UniqueHandle in = holder.take_stdin();
  // 4 MiB is meant to exceed the pipe's buffer, so the write blocks until the 200 ms deadline.
  const std::string more_than_a_pipe_holds(4 * 1024 * 1024, 'x');
  const auto written = write_all_within(in, more_than_a_pipe_holds, milliseconds(200));
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), "write timed out after 200 ms");
  // The holding child is killed and reaped so it does not outlive the test.
  ASSERT_TRUE(holder.kill());
  ASSERT_TRUE(holder.wait());
}

TEST(ChildProcess, LargeWritesCompleteWhileTheChildReads) {
  ChildProcess counter = spawned({probe(), {"count"}, {}, {}});
  UniqueHandle in = counter.take_stdin();
  const UniqueHandle out = counter.take_stdout();
  ASSERT_TRUE(write_all_within(in, std::string(10 * 1024 * 1024, 'y'), seconds(60)));
  in.reset();
  // The counter prints the bytes it read: 10 * 1024 * 1024 is 10485760.
  EXPECT_EQ(read_all(out), "10485760\n");
}

TEST(ChildProcess, PipeEndsAreNotInheritedByOtherChildren) {
  ChildProcess echo = spawned({probe(), {"echo"}, {}, {}});
  UniqueHandle in = echo.take_stdin();
  ChildProcess holder = spawned({probe(), {"hold"}, {}, {}});
  // Were the input's write end inherited by the second child, echo would never see its end.
  in.reset();
  const auto status = await_exit(echo);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code(), 0u);
  ASSERT_TRUE(holder.kill());
  ASSERT_TRUE(holder.wait());
}

// The companion start: `name`.exe beside the executable, in the folder USERPROFILE names,
// with variables added.
TEST(ChildProcess, StartsACompanionBesideTheExecutableInTheProfileFolder) {
  const auto companion =
      app::win32::find_companion(executable_path()->parent_path(), "child_probe");
  // child_probe.exe beside the test binary stands in for a companion; its report confirms the
  // directory and the added variable.
  ASSERT_TRUE(companion.has_value());
  const auto working_directory = app::win32::companion_working_directory();
  ASSERT_TRUE(working_directory.has_value());
  const nlohmann::json report =
      report_of({*companion, {}, working_directory, {{"OSTREL_ACP_CODEX", "C:\\x"}}});
  EXPECT_EQ(report["cwd"], path_to_utf8(*working_directory));
  EXPECT_EQ(report["env"]["OSTREL_ACP_CODEX"], "C:\\x");
  EXPECT_EQ(report["console"], false);
}

}  // namespace
}  // namespace ostrel::base::win32
