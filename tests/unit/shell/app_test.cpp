/*
 * Drives the shell App end to end on the fake platform. The tests cover building with components
 * and a setup callback, the order of run events and the exit codes, routing of page calls, event
 * emission across threads, window creation and the per-application paths. Recorder components
 * append to a shared journal, so a test can compare the exact sequence of initialise,
 * window-created and run-event calls. Tests that run the loop or end the process are death tests:
 * they print the journal to standard error and match it there. build keeps a raw pointer to the
 * FakePlatform it hands over so that tests can drive it afterwards.
 */
#include "shell/app.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "shell/window.hpp"
#include "shell/window_builder.hpp"
#include "support/fake_shell/fake_shell.hpp"
#include "support/log_capture.hpp"

namespace ostrel::shell {
namespace {

using testing::FakePlatform;
using testing::FakeWindow;

// Dereferences the parse result without checking it, so it is meant only for literals that are
// valid URLs.
base::Url url(std::string_view text) { return *base::Url::parse(text); }

// Writes what it sees into a shared journal.
class Recorder final : public Component {
 public:
  // outcome defaults to proceed; passing an error or exit_process lets a test make this component
  // stop the build.
  Recorder(std::string name, std::vector<std::string>& journal,
           Result<InitOutcome> outcome = InitOutcome::proceed)
      : name_(std::move(name)), journal_(journal), outcome_(std::move(outcome)) {}

  std::string_view name() const override { return name_; }

  // Returns the stored outcome unchanged, so a Recorder gives the same answer each time it is
  // asked.
  Result<InitOutcome> initialise(AppHandle& /*app*/) override {
    journal_.push_back(name_ + " initialise");
    return outcome_;
  }

  void on_run_event(AppHandle& /*app*/, RunEvent event) override {
    journal_.push_back(name_ + " " + std::string(run_event_name(event)));
  }

  // Each component contributes one script named after itself. The window-script test expects these
  // after the shell script and before the window's own scripts.
  std::vector<std::string> page_scripts() const override { return {name_ + " script"}; }

  // Only the bare command "known" is claimed. The routing test shows that the page key
  // "plugin:two|known" reaches the component named "two" as "known", and that "two" then answers
  // "two handled".
  bool handle_command(std::string_view command, Invoke& invoke) override {
    if (command != "known") return false;
    invoke.reply.resolve(name_ + " handled");
    return true;
  }

  void on_window_created(AppHandle& /*app*/, Window& window) override {
    journal_.push_back(name_ + " created " + window.label());
  }

 private:
  std::string name_;
  // Holds a reference, so the journal vector must outlive the component.
  std::vector<std::string>& journal_;
  Result<InitOutcome> outcome_;
};

// Pairs the built App with a non-owning pointer to the platform that the App now owns. The pointer
// is only usable while that App exists.
struct Built {
  App app;
  FakePlatform* platform;
};

// Turns a build error into an exception so that tests can write only the success path. The
// identifier "com.ostrel.test" is the name the path test expects in the directories.
Built build(Builder builder) {
  auto platform = std::make_unique<FakePlatform>();
  FakePlatform* raw = platform.get();
  auto app =
      std::move(builder).build(ShellContext{.identifier = "com.ostrel.test"}, std::move(platform));
  if (!app) throw std::runtime_error(app.error());
  return {std::move(*app), raw};
}

// The fake platform appends "platform start" to the same journal, which shows that the platform
// starts only after each component's initialise has returned.
TEST(ShellBuilder, InitialisesComponentsInRegistrationOrderBeforeThePlatformStarts) {
  std::vector<std::string> journal;
  Builder builder;
  builder.component(std::make_unique<Recorder>("one", journal))
      .component(std::make_unique<Recorder>("two", journal));
  auto platform = std::make_unique<FakePlatform>();
  platform->journal = &journal;
  auto app = std::move(builder).build(ShellContext{}, std::move(platform));
  ASSERT_TRUE(app);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"one initialise", "two initialise", "platform start"}));
}

// The first component's error stops the build before "two" initialises and before the platform
// starts. The message gets the component's name as a prefix.
TEST(ShellBuilder, AComponentErrorFailsTheBuildAndStopsLaterComponentsAndThePlatform) {
  std::vector<std::string> journal;
  Builder builder;
  builder
      .component(std::make_unique<Recorder>("one", journal, tl::unexpected(std::string("no lock"))))
      .component(std::make_unique<Recorder>("two", journal));
  auto platform = std::make_unique<FakePlatform>();
  platform->journal = &journal;
  auto app = std::move(builder).build(ShellContext{}, std::move(platform));
  ASSERT_FALSE(app);
  EXPECT_EQ(app.error(), "component one failed to initialise: no lock");
  EXPECT_EQ(journal, std::vector<std::string>{"one initialise"});
}

TEST(ShellBuilder, APlatformThatCannotStartFailsTheBuild) {
  auto platform = std::make_unique<FakePlatform>();
  platform->start_error = "cannot open display";
  auto app = Builder().build(ShellContext{}, std::move(platform));
  ASSERT_FALSE(app);
  EXPECT_EQ(app.error(), "cannot open display");
}

// try_manage refuses a second value of a type that is already managed and leaves the first value
// in place.
TEST(ShellBuilder, ManagedStateIsReachableThroughTheHandle) {
  Builder builder;
  builder.manage(42);
  auto [app, platform] = build(std::move(builder));
  EXPECT_EQ(app.handle().state<int>(), 42);
  EXPECT_FALSE(app.handle().try_manage(7));
  EXPECT_EQ(app.handle().state<int>(), 42);
}

using ShellAppDeathTest = ::testing::Test;

// If the guard's exit_process outcome ends the process with 0 during the build, the "build
// returned" line and exit code 3 never appear. The death test's "^$" demands an empty standard
// error.
void build_with_a_guard_that_ends_the_process() {
  std::vector<std::string> journal;
  Builder builder;
  builder.component(std::make_unique<Recorder>("guard", journal, InitOutcome::exit_process))
      .component(std::make_unique<Recorder>("never", journal));
  build(std::move(builder));
  std::fputs("build returned\n", stderr);
  // _Exit skips destructors and atexit handlers, so a build that returns ends the child with 3,
  // which the expected 0 tells apart.
  std::_Exit(3);
}

TEST_F(ShellAppDeathTest, AComponentMayEndTheProcessWithZeroDuringTheBuild) {
  EXPECT_EXIT(build_with_a_guard_that_ends_the_process(), ::testing::ExitedWithCode(0), "^$");
}

// Journal lines go to standard error so that the death test can read them.
void journal_to_stderr(const std::vector<std::string>& journal, std::size_t& written) {
  // written persists between calls, so each call prints only the lines added since the last one,
  // and no line is printed twice.
  for (; written < journal.size(); ++written) {
    std::fprintf(stderr, "%s\n", journal[written].c_str());
  }
}

// Opens "main" and "popup-0", then closes both from a posted task; the journal goes to
// standard error for the death test to read.
void run_two_windows_to_the_end() {
  // The posted task and the run callback capture the journal by reference. The task runs inside
  // app.run below, while this frame is still live.
  std::vector<std::string> journal;
  std::size_t written = 0;
  Builder builder;
  builder.component(std::make_unique<Recorder>("one", journal))
      .component(std::make_unique<Recorder>("two", journal))
      .setup([&](App& app) -> Result<void> {
        journal.push_back("setup");
        // Both windows are built inside setup, so the components' created hooks appear after
        // "setup" and before "ready" in the expected output.
        auto main = WindowBuilder("main", url("https://app.example/")).build(app.handle());
        auto popup = WindowBuilder("popup-0", url("about:blank")).build(app.handle());
        if (!main || !popup) return tl::unexpected(std::string("no window"));
        // The lambda copies both window shared_ptrs so they outlive setup. The task runs only once
        // the loop has started, after the ready callback.
        app.handle().post([&journal, main = *main, popup = *popup] {
          journal.push_back("close main");
          // destroy on the fake window acts as though the platform closed it. The expected output
          // shows that closing the last window brings exit_requested and then exit.
          std::static_pointer_cast<FakeWindow>(main)->destroy();
          journal.push_back("close popup");
          std::static_pointer_cast<FakeWindow>(popup)->destroy();
        });
        return {};
      });
  auto [app, platform] = build(std::move(builder));
  // The callback flushes the journal to standard error on each event, so the last flush happens at
  // the exit event, just before the process ends.
  app.run([&](AppHandle&, RunEvent event) {
    journal.push_back("callback " + std::string(run_event_name(event)));
    journal_to_stderr(journal, written);
  });
}

TEST_F(ShellAppDeathTest, RunEventsComeInOrderAndTheProcessEndsAfterTheLastWindow) {
  // Each run event reaches the components in registration order and reaches the program callback
  // last. Both windows close before exit_requested, which comes only once no window is left.
  EXPECT_EXIT(run_two_windows_to_the_end(), ::testing::ExitedWithCode(0),
              "^one initialise\ntwo initialise\nsetup\n"
              "one created main\ntwo created main\none created popup-0\ntwo created popup-0\n"
              "one ready\ntwo ready\ncallback ready\n"
              "close main\nclose popup\n"
              "one exit_requested\ntwo exit_requested\ncallback exit_requested\n"
              "one exit\ntwo exit\ncallback exit\n$");
}

// The system asks the process to end while "main" and "popup-0" are open (or, with no
// windows, while none is); the windows report the requests they got before they go.
void run_to_an_exit_request(bool with_windows) {
  std::vector<std::string> journal;
  std::size_t written = 0;
  Builder builder;
  // Starts null and is set after build but before run. The posted task reads it by reference, so
  // by the time the loop runs the task it sees the set value.
  FakePlatform* platform = nullptr;
  builder.component(std::make_unique<Recorder>("one", journal))
      .setup([&](App& app) -> Result<void> {
        // Stays empty when with_windows is false, so the posted task then only requests the exit.
        std::vector<std::shared_ptr<Window>> windows;
        for (const char* label : {"main", "popup-0"}) {
          if (!with_windows) break;
          auto window = WindowBuilder(label, url("about:blank")).build(app.handle());
          if (!window) return tl::unexpected(window.error());
          windows.push_back(*window);
        }
        app.handle().post([&journal, &platform, windows] {
          journal.push_back("exit request");
          // Instead of ending at once, the request makes the shell ask each open window to close.
          // The last entry in each fake window's requests records what it was asked.
          platform->request_exit();
          for (const auto& window : windows) {
            const auto fake = std::static_pointer_cast<FakeWindow>(window);
            journal.push_back(window->label() + " asked: " + fake->requests.back());
          }
          for (const auto& window : windows) {
            journal.push_back(window->label() + " closes");
            // Only after the last window goes does the loop deliver exit_requested and exit, as
            // the expected output shows.
            std::static_pointer_cast<FakeWindow>(window)->destroy();
          }
        });
        return {};
      });
  auto built = build(std::move(builder));
  platform = built.platform;
  built.app.run([&](AppHandle&, RunEvent event) {
    journal.push_back("callback " + std::string(run_event_name(event)));
    journal_to_stderr(journal, written);
  });
}

TEST_F(ShellAppDeathTest, AnExitRequestClosesEveryWindowAndTheLastOneEndsTheLoop) {
  EXPECT_EXIT(run_to_an_exit_request(true), ::testing::ExitedWithCode(0),
              "^one initialise\none created main\none created popup-0\n"
              "one ready\ncallback ready\n"
              "exit request\nmain asked: close\npopup-0 asked: close\n"
              "main closes\npopup-0 closes\n"
              "one exit_requested\ncallback exit_requested\none exit\ncallback exit\n$");
}

// With no window open, the request goes straight on to exit_requested and exit.
TEST_F(ShellAppDeathTest, AnExitRequestWithNoWindowOpenEndsTheLoopAtOnce) {
  EXPECT_EXIT(run_to_an_exit_request(false), ::testing::ExitedWithCode(0),
              "^one initialise\none ready\ncallback ready\n"
              "exit request\n"
              "one exit_requested\ncallback exit_requested\none exit\ncallback exit\n$");
}

// The display goes while "main" is open; the records logged by then join the journal.
void run_to_a_lost_display() {
  std::vector<std::string> journal;
  std::size_t written = 0;
  // Captures log records for this frame. They are copied into the journal only on display_lost and
  // before that event's flush, so the record appears after the callback line.
  const testing::LogCapture log;
  Builder builder;
  FakePlatform* platform = nullptr;
  builder.component(std::make_unique<Recorder>("one", journal))
      .component(std::make_unique<Recorder>("two", journal))
      .setup([&](App& app) -> Result<void> {
        auto main = WindowBuilder("main", url("about:blank")).build(app.handle());
        if (!main) return tl::unexpected(main.error());
        app.handle().post([&journal, &platform] {
          journal.push_back("display lost");
          // The display name ":7" shows up in the logged error text, which the expected pattern
          // matches with escaped parentheses.
          platform->lose_display(":7");
        });
        return {};
      });
  auto built = build(std::move(builder));
  platform = built.platform;
  built.app.run([&](AppHandle&, RunEvent event) {
    journal.push_back("callback " + std::string(run_event_name(event)));
    if (event == RunEvent::display_lost) {
      for (const auto& record : log.records()) {
        journal.push_back(fmt::format("log {} {} {}", spdlog::level::to_string_view(record.level),
                                      record.target, record.text));
      }
    }
    journal_to_stderr(journal, written);
  });
}

TEST_F(ShellAppDeathTest, ALostDisplayIsLoggedOnceHandedOnAndEndsTheProcessWithOne) {
  // A lost display gives exit code 1. No exit_requested or exit event follows display_lost, and
  // exactly one error record with target ostrel_shell is logged.
  EXPECT_EXIT(run_to_a_lost_display(), ::testing::ExitedWithCode(1),
              "^one initialise\ntwo initialise\none created main\ntwo created main\n"
              "one ready\ntwo ready\ncallback ready\n"
              "display lost\none display_lost\ntwo display_lost\ncallback display_lost\n"
              "log error ostrel_shell the display was lost \\(:7\\)\n$");
}

// The setup error ends the process with 101 and the message "Failed to setup app: ..." before
// ready, so "ready reached" must never be printed.
void run_with_a_failing_setup() {
  Builder builder;
  builder.setup([](App&) -> Result<void> { return tl::unexpected(std::string("no web view")); });
  auto [app, platform] = build(std::move(builder));
  app.run([](AppHandle&, RunEvent event) {
    if (event == RunEvent::ready) std::fputs("ready reached\n", stderr);
  });
}

TEST_F(ShellAppDeathTest, ASetupErrorIsFatal) {
  EXPECT_EXIT(run_with_a_failing_setup(), ::testing::ExitedWithCode(101),
              "^Failed to setup app: no web view\n$");
}

// Restarts once; the new start of the same executable with the same arguments sees the mark
// and ends with 5.
void restart_once() {
  // The process started by restart inherits the variable set below, so it takes this branch and
  // ends with 5. The first run never ends here.
  if (std::getenv("OSTREL_RESTARTED") != nullptr) std::_Exit(5);
  ::setenv("OSTREL_RESTARTED", "1", 1);
  auto [app, platform] = build(Builder());
  app.handle().restart();
}

TEST_F(ShellAppDeathTest, RestartStartsTheSameExecutableWithTheSameArguments) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(restart_once(), ::testing::ExitedWithCode(5), "");
}

class ShellAppTest : public ::testing::Test {
 protected:
  // Every test using this fixture has components "one" and "two" registered before it adds its own
  // builder settings.
  ShellAppTest() {
    builder_.component(std::make_unique<Recorder>("one", journal_))
        .component(std::make_unique<Recorder>("two", journal_));
  }

  // Moves builder_ into the build, so start can be called only once per test, and builder settings
  // must be made before it.
  AppHandle start() {
    auto [app, platform] = build(std::move(builder_));
    platform_ = platform;
    return app.handle();
  }

  std::vector<std::string> journal_;
  Builder builder_;
  FakePlatform* platform_ = nullptr;
};

// answered tells a reply that never came apart from one that came with ok false and a null value.
struct Answer {
  bool ok = false;
  base::Json value;
  bool answered = false;
};

// The reply closure holds a reference to answer, so answer must still exist when the reply is
// resolved, even if a later task resolves it.
Invoke invoke(const AppHandle& app, std::string command, Answer& answer) {
  return Invoke{.command = std::move(command),
                .payload = {base::Json::object()},
                .webview = nullptr,
                .window = nullptr,
                .app = app,
                .reply = InvokeReply([&answer](bool ok, base::Json value) {
                  answer = {ok, std::move(value), true};
                })};
}

TEST_F(ShellAppTest, PageCallsAreRoutedToComponentsThenTheProgramThenRejected) {
  std::vector<std::string> dispatched;
  builder_.dispatch([&](Invoke& call) {
    dispatched.push_back(call.command);
    // Returns false for every other command, so the shell falls back to its not-found rejection.
    if (call.command != "desktop_notify") return false;
    call.reply.resolve("notified");
    return true;
  });
  const AppHandle app = start();
  struct Case {
    std::string command;
    bool ok;
    base::Json value;
  };
  // Keys of the form "plugin:name|command" go only to the component of that name and never to the
  // dispatch hook, even when no component claims them. Unknown plugin names, a bare "plugin:two"
  // and a case mismatch all get "Command ... not found".
  const Case cases[] = {
      {"plugin:two|known", true, "two handled"},
      {"plugin:two|unknown", false, "Command plugin:two|unknown not found"},
      {"plugin:three|known", false, "Command plugin:three|known not found"},
      {"plugin:two", false, "Command plugin:two not found"},
      {"desktop_notify", true, "notified"},
      {"Desktop_Notify", false, "Command Desktop_Notify not found"},
  };
  for (const auto& c : cases) {
    Answer answer;
    app.dispatch(invoke(app, c.command, answer));
    EXPECT_TRUE(answer.answered) << c.command;
    EXPECT_EQ(answer.ok, c.ok) << c.command;
    EXPECT_EQ(answer.value, c.value) << c.command;
  }
  // Only keys without the plugin prefix reached the program hook, and the hook's matching is
  // case-sensitive.
  EXPECT_EQ(dispatched, (std::vector<std::string>{"desktop_notify", "Desktop_Notify"}));
}

TEST_F(ShellAppTest, ACallMovedIntoATaskIsAnsweredByTheTask) {
  builder_.dispatch([](Invoke& call) {
    // Copies the handle first, because call is moved into the task on the next line.
    const AppHandle app = call.app;
    // The Invoke moves into the spawned task and takes its reply with it, so the call stays
    // unanswered until the task runs.
    app.spawn([call = std::move(call)] { call.reply.resolve("later"); });
    return true;
  });
  const AppHandle app = start();
  Answer answer;
  app.dispatch(invoke(app, "ai_bridge_call", answer));
  EXPECT_FALSE(answer.answered);
  // run_ready runs the tasks queued on the fake manual runtime, and that resolves the reply.
  platform_->manual_runtime().run_ready();
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.value, "later");
}

TEST_F(ShellAppTest, EmitReachesProgramListenersAtOnceAndPagesThroughThePlatform) {
  const AppHandle app = start();
  std::vector<std::string> heard;
  const EventId id =
      app.listen("ai-bridge-event", [&](const std::string& p) { heard.push_back(p); });
  // The keys are given as b then a, yet both the program listener and the platform receive the
  // serialised text shown, with a first.
  ASSERT_TRUE(app.emit("ai-bridge-event", base::Json{{"b", 2}, {"a", 1}}));
  EXPECT_EQ(heard, std::vector<std::string>{R"({"a":1,"b":2})"});
  ASSERT_EQ(platform_->delivered.size(), 1U);
  EXPECT_EQ(platform_->delivered[0],
            (std::pair<std::string, std::string>{"ai-bridge-event", R"({"a":1,"b":2})"}));

  // After unlisten the program listener no longer hears the event, while pages still receive it
  // through the platform.
  app.unlisten(id);
  ASSERT_TRUE(app.emit("ai-bridge-event", nullptr));
  EXPECT_EQ(heard.size(), 1U);
  EXPECT_EQ(platform_->delivered.size(), 2U);
}

TEST_F(ShellAppTest, EmitRefusesAnInvalidEventName) {
  const AppHandle app = start();
  auto sent = app.emit("bad name", nullptr);
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error(),
            "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
  EXPECT_TRUE(platform_->delivered.empty());
}

TEST_F(ShellAppTest, EmitFromAnotherThreadReachesPagesByWayOfTheMainThread) {
  const AppHandle app = start();
  std::string heard;
  app.listen("deep-link://new-url", [&](const std::string& payload) { heard = payload; });
  // When emit is called off the main thread, program listeners have already run before run_posted.
  // Delivery to pages waits for a task posted to the main thread, which run_posted executes.
  std::thread([&] {
    ASSERT_TRUE(app.emit("deep-link://new-url", base::Json::array({"x"})));
  }).join();
  EXPECT_EQ(heard, R"(["x"])");
  EXPECT_TRUE(platform_->delivered.empty());
  platform_->run_posted();
  ASSERT_EQ(platform_->delivered.size(), 1U);
  EXPECT_EQ(platform_->delivered[0].second, R"(["x"])");
}

TEST_F(ShellAppTest, EventsFromAnotherThreadReachPagesInOrderWithOneMainThreadTaskPerBatch) {
  const AppHandle app = start();
  std::thread([&] {
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(app.emit("ai-bridge-event", i));
  }).join();
  // A hundred emits from one thread share a single main-thread task, which delivers them in emit
  // order. An emit made after that queue was drained posts a new task.
  EXPECT_EQ(platform_->run_posted(), 1U);
  ASSERT_EQ(platform_->delivered.size(), 100U);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(platform_->delivered[i].second, std::to_string(i));

  std::thread([&] { ASSERT_TRUE(app.emit("ai-bridge-event", "later")); }).join();
  EXPECT_EQ(platform_->run_posted(), 1U);
  ASSERT_EQ(platform_->delivered.size(), 101U);
  EXPECT_EQ(platform_->delivered.back().second, R"("later")");
}

TEST_F(ShellAppTest, WindowsGetTheShellScriptThenComponentScriptsThenTheirOwnUnlessLeftOut) {
  struct Case {
    const char* label;
    std::optional<bool> shell_page_scripts;  // unset: the builder's default
    std::vector<std::string> expected;
  };
  // By default a window gets the shell's script, then each component's script in registration
  // order, then its own scripts. Turning shell_page_scripts off keeps only the window's own.
  const Case cases[] = {
      {"main",
       std::nullopt,
       {"shell script", "one script", "two script", "marker", "context menu"}},
      {"popup-0", false, {"marker", "context menu"}},
  };
  const AppHandle app = start();
  // Set after start and before any window is built, so each window built below receives it.
  platform_->script = "shell script";
  for (const auto& c : cases) {
    WindowBuilder builder(c.label, url("https://app.example/"));
    if (c.shell_page_scripts) builder.shell_page_scripts(*c.shell_page_scripts);
    auto window =
        builder.initialization_script("marker").initialization_script("context menu").build(app);
    ASSERT_TRUE(window) << c.label;
    EXPECT_EQ(platform_->created.back()->spec.init_scripts, c.expected) << c.label;
  }
  EXPECT_EQ(platform_->created.size(), std::size(cases));
}

TEST_F(ShellAppTest, WindowCreatedHooksRunBeforeTheWindowIsShownAndFocused) {
  const AppHandle app = start();
  auto window = WindowBuilder("main", url("https://app.example/")).build(app);
  ASSERT_TRUE(window);
  EXPECT_EQ(journal_.back(), "two created main");
  // By the time build returns, the created hooks have run and the fake window has been asked to
  // show and then to focus, with no other request.
  EXPECT_EQ(platform_->created[0]->requests, (std::vector<std::string>{"show", "set_focus"}));
  EXPECT_EQ(app.window("main"), *window);
  // Lookup by label is case-sensitive.
  EXPECT_EQ(app.window("Main"), nullptr);
}

TEST_F(ShellAppTest, WindowLabelsAreUniqueAndNotEmpty) {
  const AppHandle app = start();
  ASSERT_TRUE(WindowBuilder("main", url("https://app.example/")).build(app));
  auto again = WindowBuilder("main", url("https://app.example/")).build(app);
  ASSERT_FALSE(again);
  // Labels must be unique and not empty. The duplicate error names the clashing label in
  // backticks.
  EXPECT_EQ(again.error(), "a window with the label `main` already exists");
  auto empty = WindowBuilder("", url("https://app.example/")).build(app);
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error(), "a window label must not be empty");
}

TEST_F(ShellAppTest, AFailedWindowBuildIsReportedAndNotRegistered) {
  const AppHandle app = start();
  // Makes the fake platform fail window creation with this message, which build passes on
  // unchanged.
  platform_->window_error = "no web engine";
  auto window = WindowBuilder("popup-0", url("about:blank")).build(app);
  ASSERT_FALSE(window);
  EXPECT_EQ(window.error(), "no web engine");
  EXPECT_EQ(app.window("popup-0"), nullptr);
  EXPECT_TRUE(app.windows().empty());
}

TEST_F(ShellAppTest, ADestroyedWindowLeavesTheListButItsHandleStillAnswers) {
  const AppHandle app = start();
  auto main = WindowBuilder("main", url("https://app.example/")).build(app);
  auto popup = WindowBuilder("popup-0", url("about:blank")).build(app);
  ASSERT_TRUE(main && popup);
  EXPECT_EQ(app.windows(), (std::vector<std::shared_ptr<Window>>{*main, *popup}));
  // Destroying the window through the fake platform removes it from lookup and from windows(). The
  // shared_ptr the test holds still works, but its calls fail with "the window is closed".
  platform_->created[0]->destroy();
  EXPECT_EQ(app.window("main"), nullptr);
  EXPECT_EQ(app.windows(), std::vector<std::shared_ptr<Window>>{*popup});
  auto title = (*main)->set_title("x");
  ASSERT_FALSE(title);
  EXPECT_EQ(title.error(), "the window is closed");
  // The webview outlives its window and reports no window afterwards.
  EXPECT_EQ((*main)->webview()->window(), nullptr);
}

TEST_F(ShellAppTest, FeaturesOfANewWindowRequestSetSizePositionAndPendingView) {
  const AppHandle app = start();
  struct Prepared final : PendingWebView {};
  auto prepared = std::make_shared<Prepared>();
  // The size from features wins over inner_size. features also supplies the position and a
  // prepared webview, which the platform receives as pending_webview.
  auto window = WindowBuilder("popup-0", url("about:blank"))
                    .inner_size({800, 600})
                    .features({.size = LogicalSize{500, 600},
                               .position = LogicalPosition{30, 40},
                               .opener = prepared})
                    .build(app);
  ASSERT_TRUE(window);
  const WindowSpec& spec = platform_->created[0]->spec;
  EXPECT_EQ(spec.inner_size, (LogicalSize{500, 600}));
  EXPECT_EQ(spec.position, (LogicalPosition{30, 40}));
  EXPECT_EQ(spec.pending_webview, prepared);
}

TEST_F(ShellAppTest, PathsAreNamedAfterTheIdentifier) {
  const AppHandle app = start();
  ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  ::setenv("XDG_DATA_HOME", "/tmp/data", 1);
  ::setenv("XDG_CACHE_HOME", "/tmp/cache", 1);
  EXPECT_EQ(app.config_dir(), std::filesystem::path("/tmp/cfg/com.ostrel.test"));
  EXPECT_EQ(app.data_dir(), std::filesystem::path("/tmp/data/com.ostrel.test"));
  EXPECT_EQ(app.cache_dir(), std::filesystem::path("/tmp/cache/com.ostrel.test"));
  // resource_dir is the directory of the test executable under OSTREL_BINARY_DIR, and args keeps
  // the program path as its first entry.
  EXPECT_EQ(app.resource_dir(), std::filesystem::path(OSTREL_BINARY_DIR) / "tests/unit");
  ASSERT_FALSE(app.args().empty());
  EXPECT_EQ(std::filesystem::path(app.args()[0]).filename(), "unit_shell");
}

}  // namespace
}  // namespace ostrel::shell
