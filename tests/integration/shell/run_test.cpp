/*
 * Death tests for the application run loop. Each scenario runs in a child process and writes its
 * run events and steps to standard error, and the parent checks the exit code and that output. The
 * first checks that the app keeps running while any window is open and exits with 0 after the last
 * one closes. The second checks that a failing setup ends the process with 101 and the setup
 * error.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "shell_fixture.hpp"

namespace ostrel::shell {
namespace {

void say(std::string_view line) {
  // The precision bounds the write, so the view need not end in a null character; the newline
  // separates lines for the expected patterns.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

// Opens "main" and a popup, closes "main" first and the popup once "main" is gone; every run
// event and step goes to standard error.
void run_until_the_last_window_closes() {
  Builder builder;
  builder.setup([](App& app) -> Result<void> {
    say("setup");
    AppHandle handle = app.handle();
    // Both windows are built before either result is checked, so an error in the popup is reported
    // only after main's.
    auto main = WindowBuilder("main", url("about:blank")).decorations(false).build(handle);
    auto popup = WindowBuilder("popup-0", url("about:blank")).build(handle);
    if (!main) return tl::unexpected(main.error());
    if (!popup) return tl::unexpected(popup.error());
    (*main)->add_event_listener([handle](Window&, const WindowEvent& event) {
      if (!std::holds_alternative<WindowDestroyed>(event)) return;
      // The window count shows whether the popup still exists when main's destruction is reported;
      // the test expects "popup open".
      say(handle.windows().size() == 1 ? "main closed, popup open" : "main closed, no popup");
      handle.window("popup-0")->close();
    });
    // Posting defers the close until the loop runs, after setup has returned.
    handle.post([handle] { handle.window("main")->close(); });
    return {};
  });
  auto app = std::move(builder).build(ShellContext{.identifier = "com.ostrel.shelltest"},
                                      gtk::make_platform());
  if (!app) {
    say(app.error());
    // _Exit skips exit handlers, and code 2 matches neither expected exit code.
    std::_Exit(2);
  }
  app->run([](AppHandle&, RunEvent event) { say(run_event_name(event)); });
}

using GtkRunDeathTest = ::testing::Test;

TEST_F(GtkRunDeathTest, ThePopupKeepsTheAppAliveAndTheLastCloseEndsItWithZero) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(run_until_the_last_window_closes(), ::testing::ExitedWithCode(0),
              "setup\n(.*\n)*ready\n(.*\n)*main closed, popup open\n(.*\n)*exit_requested\n"
              "exit\n");
}

void run_with_a_failing_setup() {
  Builder builder;
  builder.setup([](App&) -> Result<void> { return tl::unexpected(std::string("no window")); });
  auto app = std::move(builder).build(ShellContext{.identifier = "com.ostrel.shelltest"},
                                      gtk::make_platform());
  if (app) app->run([](AppHandle&, RunEvent event) { say(run_event_name(event)); });
}

TEST_F(GtkRunDeathTest, ASetupErrorEndsTheProcessWith101BeforeTheReadyEvent) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(run_with_a_failing_setup(), ::testing::ExitedWithCode(101),
              "Failed to setup app: no window\n$");
}

}  // namespace
}  // namespace ostrel::shell
