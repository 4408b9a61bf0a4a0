/*
 * Tests launch_default_handler for a made-up user whose home and XDG data and config folders all
 * sit in one temporary folder. A global environment installs a shell script and a desktop entry
 * that make the script the default for https, mailto and text/plain, and the script appends each
 * argument list it receives to a log. starts() polls that log until the expected number of
 * launches appears. The tests check that each URL reaches the handler as exactly one argument,
 * with no shell expansion, and that a scheme without a handler fails with a message.
 */
#include "components/opener/linux/default_handler.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/process/child_process.hpp"
#include "integration/support/temp_folder.hpp"

namespace ostrel::components::opener {
namespace {

using Clock = std::chrono::steady_clock;

// A user whose default handler of https, mailto and text files is a stand-in that appends
// the arguments it gets, one NUL after each and a newline after each start.
class DefaultHandlerUser : public ::testing::Environment {
 public:
  // Runs once, before any test, because gtest sets up global environments first.
  void SetUp() override {
    const auto applications = root_.path() / "data" / "applications";
    std::filesystem::create_directories(applications);
    std::filesystem::create_directories(root_.path() / "config");
    const auto recorder = root_.path() / "recorder";
    // printf '%s\0' writes each argument unchanged, spaces, quotes and $ included, followed by a
    // NUL. The newline closes one start, and the log path is single-quoted.
    std::ofstream(recorder) << "#!/bin/sh\n{ printf '%s\\0' \"$@\"; printf '\\n'; } >> '"
                            << log().native() << "'\n";
    // Made executable so that the desktop entry's Exec line can run it.
    std::filesystem::permissions(recorder, std::filesystem::perms(0755));
    // %u asks the launcher to pass one URL as a single argument.
    std::ofstream(applications / "recorder.desktop")
        << "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" << recorder.native()
        << " %u\nMimeType=x-scheme-handler/https;x-scheme-handler/mailto;text/plain;\n";
    // From here on, the environment points GIO's lookups at these folders alone. XDG_DATA_DIRS
    // names a folder this setup does not create, so no system-wide handler can be picked, and the
    // session bus address leads nowhere.
    std::ofstream(root_.path() / "config" / "mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/https=recorder.desktop\n"
           "x-scheme-handler/mailto=recorder.desktop\ntext/plain=recorder.desktop\n";
    ::setenv("HOME", root_.path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root_.path() / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_.path() / "config").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (root_.path() / "system").c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    ::unsetenv("XDG_CURRENT_DESKTOP");
  }

  static std::filesystem::path folder() { return root_.path(); }
  static std::filesystem::path log() { return root_.path() / "log"; }

 private:
  // Static inline, so that the free function starts() can reach the folder through folder() and
  // log().
  static inline testing::TempFolder root_;
};

// Registered during static initialisation, so gtest owns the environment and runs it before the
// tests.
const auto* const USER = ::testing::AddGlobalTestEnvironment(new DefaultHandlerUser);

// The starts recorded so far, each as its argument list; waits until there are `count`.
std::vector<std::vector<std::string>> starts(std::size_t count) {
  // After 20 seconds the partial list is returned, and the caller's size assertion reports the
  // shortfall.
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (true) {
    // The whole log is read again on each pass; binary mode keeps the NUL separators intact.
    std::ifstream in(DefaultHandlerUser::log(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::vector<std::string>> found;
    std::string line;
    while (std::getline(text, line)) {
      std::vector<std::string> arguments;
      std::size_t start = 0;
      // Each argument ends at a NUL. For example, the line "a\0b\0" gives {a, b}, and any text
      // after the last NUL is dropped.
      for (auto end = line.find('\0'); end != std::string::npos; end = line.find('\0', start)) {
        arguments.push_back(line.substr(start, end - start));
        start = end + 1;
      }
      // A line without a NUL, which is a start with no arguments, gives an empty list.
      found.push_back(std::move(arguments));
    }
    if (found.size() >= count || Clock::now() > deadline) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

TEST(LaunchDefaultHandler, HandsUrlsToTheUsersDefaultApplicationAsOneArgument) {
  const auto marker = DefaultHandlerUser::folder() / "ran";
  // Spaces, $(...), backticks, ;, &, quotes and # would each change the command if a shell split
  // or expanded the URL. The marker would then be created, which the final check rules out.
  const std::string tricky = "https://example.test/a b?q=$(touch " + marker.native() + ")`touch " +
                             marker.native() + "`;&x='1'\"#f";
  ASSERT_TRUE(launch_default_handler(tricky));
  ASSERT_TRUE(launch_default_handler("mailto:ada@example.test?subject=hi"));
  const auto text_file = DefaultHandlerUser::folder() / "notes.txt";
  std::ofstream(text_file) << "notes\n";
  ASSERT_TRUE(launch_default_handler("file://" + text_file.native()));

  const auto recorded = starts(3);
  ASSERT_EQ(recorded.size(), 3U);
  EXPECT_EQ(recorded[0], std::vector<std::string>{tricky});
  EXPECT_EQ(recorded[1], std::vector<std::string>{"mailto:ada@example.test?subject=hi"});
  // GIO gives a handler of local files the path.
  EXPECT_EQ(recorded[2], std::vector<std::string>{text_file.native()});
  // Proves that neither command substitution in the tricky URL ran.
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(LaunchDefaultHandler, ReportsASchemeWithoutHandler) {
  // Nothing in the made-up user's folders handles this scheme, so the launch must fail and explain
  // why.
  const auto launched = launch_default_handler("ostrel-unhandled://x");
  ASSERT_FALSE(launched);
  EXPECT_FALSE(launched.error().empty());
}

}  // namespace
}  // namespace ostrel::components::opener
