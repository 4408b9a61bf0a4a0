/*
 * Runs the single_instance_probe program as separate processes to check how a second start hands
 * its working directory and arguments to the first. A Start spawns one probe with piped standard
 * streams. The probe prints "primary" or "secondary" as its first line, and a primary then prints
 * each hand-over it receives as a JSON line holding cwd and args. A primary runs until its input
 * is closed, which happens through finish() or the destructor. Other tests inspect the named mutex
 * and hidden window that the primary creates, or talk to that window directly with WM_COPYDATA.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/process/win32/child_process.hpp"
#include "base/win32/unique_handle.hpp"
#include "base/win32/wide_text.hpp"
#include "components/single_instance/win32/handover_window.hpp"
#include "windows/support/output_lines.hpp"
#include "windows/support/program_files.hpp"

namespace ostrel::components::single_instance {
namespace {

using base::win32::ChildProcess;
using base::win32::UniqueHandle;
using testing::OutputLines;

std::filesystem::path probe_program() {
  return std::filesystem::absolute(testing::program_beside("single_instance_probe"));
}

// One start of the guarded probe program.
class Start {
 public:
  // The pipes are taken from child_ in the initializer list. Members are initialised in
  // declaration order, so child_ must stay declared before the three pipe members.
  explicit Start(std::vector<std::string> arguments,
                 std::optional<std::filesystem::path> working_directory = std::nullopt,
                 std::vector<std::pair<std::string, std::string>> environment = {})
      : child_(ChildProcess::spawn({probe_program(), std::move(arguments),
                                    std::move(working_directory), std::move(environment)})
                   .value()),
        input_(child_.take_stdin()),
        errors_(child_.take_stderr()),
        lines_(child_.take_stdout()) {}

  ~Start() {
    // Closing the input first lets a primary end on its own before the wait. The probe is killed
    // only if the wait fails.
    input_.reset();
    if (!child_.wait()) (void)child_.kill();
  }

  std::optional<std::string> next_line() { return lines_.next(); }
  // Each hand-over arrives as one JSON line. A line that is not JSON makes parse throw.
  std::optional<nlohmann::json> next_handover() {
    auto line = next_line();
    if (!line) return std::nullopt;
    return nlohmann::json::parse(*line);
  }
  // Closes the input, which ends a primary; returns the exit code.
  std::uint32_t finish() {
    input_.reset();
    return child_.wait().value().code();
  }
  std::uint32_t id() const { return child_.id(); }
  // What the start wrote to its standard error, once it has ended.
  std::string error_output() { return testing::read_all(errors_); }

 private:
  ChildProcess child_;
  UniqueHandle input_;
  UniqueHandle errors_;
  // Standard output is read on its own thread, so next_line can give up after its deadline.
  // Standard error is read in full only once the probe has ended.
  OutputLines lines_;
};

nlohmann::json handover(const std::string& cwd, std::vector<std::string> args) {
  return {{"args", std::move(args)}, {"cwd", cwd}};
}

// Finds the hand-over window by the class and window names the primary registers.
HWND handover_window() { return ::FindWindowW(L"com.ostrel.app-sic", L"com.ostrel.app-siw"); }

LRESULT send_copy_data(ULONG_PTR kind, std::string_view payload) {
  COPYDATASTRUCT data{};
  data.dwData = kind;
  // cbData is the exact byte count, so embedded NULs are sent and no terminator is added.
  data.cbData = static_cast<DWORD>(payload.size());
  data.lpData = const_cast<char*>(payload.data());
  DWORD_PTR answer = 0;
  // The ten-second timeout keeps a hung window from hanging the test. A zero return, meaning
  // failure or timeout, fails the expectation and leaves answer at 0.
  EXPECT_NE(::SendMessageTimeoutW(handover_window(), WM_COPYDATA, 0,
                                  reinterpret_cast<LPARAM>(&data), 0, 10000, &answer),
            0);
  return static_cast<LRESULT>(answer);
}

TEST(SecondInstance, ALaterStartHandsItsWorkingDirectoryAndArgumentsOver) {
  Start primary({});
  ASSERT_EQ(primary.next_line(), "primary");
  const testing::ScratchFolder folder;
  // The arguments stress the command line: a link with & and a space, a plain space, an empty
  // argument, non-ASCII letters and an emoji, embedded quotes, and trailing backslashes that could
  // escape a closing quote.
  const std::vector<std::string> arguments = {
      "ostrel://open?a=1&b=two words", "a b", "", "ü日本", "😀", R"(say "hi")", R"(trail\)",
      R"(C:\dir with space\)"};
  {
    // The later start runs in the scratch folder, whose name holds a space and non-ASCII letters.
    // Its scope ends before the primary's output is read.
    Start later(arguments, folder.path());
    EXPECT_EQ(later.next_line(), "secondary");
    EXPECT_EQ(later.finish(), 0u);
  }
  // The handed-over args begin with the probe's own path, which is the later start's argv[0].
  std::vector<std::string> expected{base::win32::path_to_utf8(probe_program())};
  expected.insert(expected.end(), arguments.begin(), arguments.end());
  EXPECT_EQ(primary.next_handover(), handover(base::win32::path_to_utf8(folder.path()), expected));
  EXPECT_EQ(primary.finish(), 0u);
}

TEST(SecondInstance, EachOfSeveralLaterStartsIsHandedOver) {
  Start primary({});
  ASSERT_EQ(primary.next_line(), "primary");
  // Each later start exits before the next one begins, so hand-overs arrive in loop order. args[1]
  // is the first real argument after the program path.
  for (const std::string argument : {"first", "second", "third"}) {
    Start later({argument});
    EXPECT_EQ(later.next_line(), "secondary");
    EXPECT_EQ(later.finish(), 0u);
    const auto received = primary.next_handover();
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ((*received)["args"][1], argument);
  }
}

TEST(SecondInstance, ExactlyOneOfTwoRacingStartsBecomesThePrimary) {
  // Both probes are spawned back to back so they contend for the mutex. Five rounds give the race
  // several chances to go wrong.
  for (int round = 0; round < 5; ++round) {
    Start first({"racer"});
    Start second({"racer"});
    const auto first_says = first.next_line();
    const auto second_says = second.next_line();
    ASSERT_TRUE(first_says && second_says);
    // Summing the booleans counts the primaries, which must be exactly one of two.
    EXPECT_EQ((*first_says == "primary") + (*second_says == "primary"), 1) << round;
    EXPECT_EQ((*first_says == "secondary") + (*second_says == "secondary"), 1) << round;
    // Whichever probe won must receive the other probe's arguments.
    Start& primary = *first_says == "primary" ? first : second;
    const auto received = primary.next_handover();
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ((*received)["args"][1], "racer");
  }
}

TEST(SecondInstance, TheFirstInstanceOwnsTheNamedMutexAndAHiddenWindow) {
  Start primary({});
  ASSERT_EQ(primary.next_line(), "primary");
  // Opening with only SYNCHRONIZE succeeds only when the named mutex exists.
  const UniqueHandle mutex(::OpenMutexW(SYNCHRONIZE, FALSE, L"com.ostrel.app-sim"));
  EXPECT_TRUE(mutex);
  HWND window = handover_window();
  ASSERT_NE(window, nullptr);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  // The window must belong to the primary process itself.
  EXPECT_EQ(owner, primary.id());
  const auto ex_style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
  const DWORD expected_ex_style =
      WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW;
  // Masking checks that these extended styles are present without forbidding any others.
  EXPECT_EQ(ex_style & expected_ex_style, expected_ex_style);
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
  // The window must be a visible popup, with no caption and not a child.
  EXPECT_EQ(style & (WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_CHILD), WS_POPUP | WS_VISIBLE);
  RECT bounds{};
  ASSERT_TRUE(::GetWindowRect(window, &bounds));
  // A zero-sized window shows nothing even though it is marked visible.
  EXPECT_EQ(bounds.right - bounds.left, 0);
  EXPECT_EQ(bounds.bottom - bounds.top, 0);
  // Its parent is the desktop, so it is a top-level window that FindWindowW can find.
  EXPECT_EQ(::GetAncestor(window, GA_PARENT), ::GetDesktopWindow());
}

TEST(SecondInstance, TheWindowTakesThePipeSeparatedKindIgnoresOthersAndAnswersOne) {
  Start primary({});
  ASSERT_EQ(primary.next_line(), "primary");
  using namespace std::string_literals;
  // Kinds that are not read are still answered with HANDOVER_ANSWERED but produce no hand-over.
  // 0x100000607 equals 0x607 in its low 32 bits, so this case checks that the full ULONG_PTR value
  // is compared.
  EXPECT_EQ(send_copy_data(0x605, "C:\\x\0prog"s), HANDOVER_ANSWERED);
  EXPECT_EQ(send_copy_data(0x100000607, "C:\\x\0prog"s), HANDOVER_ANSWERED);
  // Kind 0x606 splits on '|' and stops at the first NUL. The cwd becomes C:\dir, the args become
  // prog and a b, and not|read is dropped.
  EXPECT_EQ(send_copy_data(0x606, "C:\\dir|prog|a b\0not|read"s), HANDOVER_ANSWERED);
  // Kind 0x607 splits on NUL. The invalid byte \xFF and the cut-short \xC3 each become U+FFFD.
  EXPECT_EQ(send_copy_data(0x607, "C:\\\xFF\0prog\0\xC3"s), HANDOVER_ANSWERED);
  // An empty 0x607 payload yields an empty cwd and no args.
  EXPECT_EQ(send_copy_data(0x607, ""s), HANDOVER_ANSWERED);
  EXPECT_EQ(HANDOVER_ANSWERED, 1);
  // Only the three messages that are read appear, in the order they were sent.
  EXPECT_EQ(primary.next_handover(), handover("C:\\dir", {"prog", "a b"}));
  EXPECT_EQ(primary.next_handover(), handover("C:\\\uFFFD", {"prog", "\uFFFD"}));
  EXPECT_EQ(primary.next_handover(), handover("", {}));
}

TEST(SecondInstance, ALaterStartThatFindsNoWindowGivesUpAndEndsWithZero) {
  // An instance that holds the mutex but has no hand-over window (yet).
  const UniqueHandle mutex(::CreateMutexW(nullptr, TRUE, L"com.ostrel.app-sim"));
  ASSERT_TRUE(mutex);
  // The mutex was created with initial ownership and no window exists, so the probe must run out
  // of attempts. OSTREL_LOG=warn is set for the probe because the test expects the lost-arguments
  // warning on standard error.
  Start later({"lost"}, std::nullopt, {{"OSTREL_LOG", "warn"}});
  EXPECT_EQ(later.next_line(), "secondary");
  // Giving up is not a failure: the exit code stays 0.
  EXPECT_EQ(later.finish(), 0u);
  EXPECT_THAT(later.error_output(),
              ::testing::HasSubstr("could not find the running instance, the start's arguments "
                                   "are lost: no window com.ostrel.app-siw answered after 40 "
                                   "attempts"));
}

}  // namespace
}  // namespace ostrel::components::single_instance
