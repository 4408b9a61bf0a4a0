/*
 * Checks dispatch_core_command, which answers a fixed set of window, webview and app keys from the
 * state of the calling window and the application. The fixture builds an app on the fake platform
 * with the windows "main" and "popup-0" and calls keys as if from main's page. call returns
 * nothing when the key is not a core command; otherwise it requires that the reply arrived before
 * dispatch returned. The tests cover query results, controls that reach only the caller, failing
 * windows, a missing window and keys left for other handlers.
 */
#include "shell/core_commands/core_commands.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "shell/app.hpp"
#include "shell/window_builder.hpp"
#include "support/fake_shell/fake_shell.hpp"

namespace ostrel::shell {
namespace {

using base::Json;
using testing::FakePlatform;
using testing::FakeWindow;

struct Answer {
  bool ok = false;
  Json value;
};

// An application on the fake backend with the windows "main" and "popup-0".
class CoreCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto platform = std::make_unique<FakePlatform>();
    platform_ = platform.get();
    auto app = Builder().build(
        ShellContext{.identifier = "com.ostrel.test", .name = "Ostrel", .version = "0.1.1"},
        std::move(platform));
    if (!app) throw std::runtime_error(app.error());
    app_.emplace(std::move(*app));
    for (const char* label : {"main", "popup-0"}) {
      auto built = WindowBuilder(label, *base::Url::parse("https://app.example/")).build(handle());
      if (!built) throw std::runtime_error(built.error());
    }
    main_ = platform_->created.front();
    // Clears the show and set_focus requests made while the windows were built, so tests see only
    // the requests a command causes.
    main_->requests.clear();
  }

  AppHandle& handle() { return app_->handle(); }

  // Runs the key as the main window's page would call it; empty when it is no core command.
  std::optional<Answer> call(std::string key, std::shared_ptr<Window> window) {
    // The answer sits behind a shared_ptr so that the reply closure stays valid even if it runs
    // after call returns.
    auto answer = std::make_shared<std::optional<Answer>>();
    Invoke invoke{.command = std::move(key),
                  .payload = InvokePayload{Json::object()},
                  .webview = window ? window->webview() : nullptr,
                  .window = window,
                  .app = handle(),
                  .reply = InvokeReply([answer](bool ok, Json value) {
                    *answer = Answer{ok, std::move(value)};
                  })};
    if (!dispatch_core_command(invoke)) return std::nullopt;
    EXPECT_TRUE(answer->has_value()) << "a core command answers before it returns";
    // value_or keeps the function returning a default answer when the expectation above fails,
    // rather than reading an empty optional.
    return answer->value_or(Answer{});
  }

  std::optional<Answer> call(std::string key) { return call(std::move(key), main_); }

  std::optional<App> app_;
  FakePlatform* platform_ = nullptr;
  std::shared_ptr<FakeWindow> main_;
};

TEST_F(CoreCommandsTest, StateQueriesReadTheCallingWindow) {
  main_->maximized = true;
  main_->always_on_top = true;
  main_->current_title = "Ostrel";
  main_->size = {1280, 800};
  main_->position = {-5, 40};
  main_->monitors = {
      Monitor{.name = "XVFB", .position = {0, 0}, .size = {1920, 1080}, .scale_factor = 1}};
  // A monitor is serialised with nested position and size objects and a camelCase scaleFactor
  // written as a double.
  const Json monitor = Json::parse(
      R"({"name":"XVFB","position":{"x":0,"y":0},"scaleFactor":1.0,
          "size":{"width":1920,"height":1080}})");
  // State the test does not set, such as fullscreen or focus, comes from the fake window's
  // defaults. The outer size and position equal the inner ones, and the webview's size and
  // position follow the window's.
  const std::vector<std::pair<std::string, Json>> cases = {
      {"plugin:window|is_maximized", true},
      {"plugin:window|is_fullscreen", false},
      {"plugin:window|is_minimized", false},
      {"plugin:window|is_focused", false},
      {"plugin:window|is_visible", true},
      {"plugin:window|is_decorated", true},
      {"plugin:window|is_resizable", true},
      {"plugin:window|is_maximizable", true},
      {"plugin:window|is_minimizable", true},
      {"plugin:window|is_closable", true},
      {"plugin:window|is_enabled", true},
      {"plugin:window|is_always_on_top", true},
      {"plugin:window|title", "Ostrel"},
      {"plugin:window|inner_size", Json::parse(R"({"width":1280,"height":800})")},
      {"plugin:window|outer_size", Json::parse(R"({"width":1280,"height":800})")},
      {"plugin:window|inner_position", Json::parse(R"({"x":-5,"y":40})")},
      {"plugin:window|outer_position", Json::parse(R"({"x":-5,"y":40})")},
      {"plugin:window|scale_factor", 1.0},
      {"plugin:window|theme", "light"},
      {"plugin:window|current_monitor", monitor},
      {"plugin:window|primary_monitor", monitor},
      {"plugin:window|available_monitors", Json::array({monitor})},
      {"plugin:window|get_all_windows", Json::array({"main", "popup-0"})},
      {"plugin:webview|get_all_webviews", Json::parse(R"([{"label":"main","windowLabel":"main"},
                       {"label":"popup-0","windowLabel":"popup-0"}])")},
      {"plugin:webview|webview_size", Json::parse(R"({"width":1280,"height":800})")},
      {"plugin:webview|webview_position", Json::parse(R"({"x":-5,"y":40})")},
      {"plugin:app|name", "Ostrel"},
      {"plugin:app|version", "0.1.1"},
      {"plugin:app|identifier", "com.ostrel.test"},
  };
  for (const auto& [key, expected] : cases) {
    const auto answer = call(key);
    ASSERT_TRUE(answer) << key;
    EXPECT_TRUE(answer->ok) << key << ": " << answer->value;
    EXPECT_EQ(answer->value, expected) << key;
  }
  // None of the queries leaves a request on the window.
  EXPECT_TRUE(main_->requests.empty()) << "queries change nothing";
}

TEST_F(CoreCommandsTest, TitleBarControlsActOnTheCallingWindowOnly) {
  // The popup is the last window created. Its requests are copied before the loop so that any
  // change caused by main's commands would show.
  const auto popup_before = platform_->created.back()->requests;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plugin:window|minimize", "minimize"},
      {"plugin:window|toggle_maximize", "toggle_maximize"},
      {"plugin:window|internal_toggle_maximize", "toggle_maximize"},
      {"plugin:window|start_dragging", "start_dragging"},
      {"plugin:window|close", "close"},
  };
  for (const auto& [key, request] : cases) {
    main_->requests.clear();
    const auto answer = call(key);
    ASSERT_TRUE(answer) << key;
    EXPECT_TRUE(answer->ok) << key;
    EXPECT_EQ(answer->value, nullptr) << key;
    EXPECT_EQ(main_->requests, std::vector<std::string>{request}) << key;
  }
  EXPECT_EQ(platform_->created.back()->requests, popup_before);
}

TEST_F(CoreCommandsTest, AWindowThatFailsPassesItsErrorOn) {
  // Setting error on the fake window makes its calls fail with that text. Queries and actions
  // alike pass it to the reply with ok false.
  main_->error = "the window is closed";
  for (const char* key : {"plugin:window|minimize", "plugin:window|is_maximized",
                          "plugin:window|inner_size", "plugin:webview|webview_size"}) {
    const auto answer = call(key);
    ASSERT_TRUE(answer) << key;
    EXPECT_FALSE(answer->ok) << key;
    EXPECT_EQ(answer->value, "the window is closed") << key;
  }
}

TEST_F(CoreCommandsTest, ACallWithoutAWindowIsRejected) {
  // A call with no window is still claimed, and it is rejected with the same text a closed window
  // gives.
  const auto answer = call("plugin:window|close", nullptr);
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->ok);
  EXPECT_EQ(answer->value, "the window is closed");
}

TEST_F(CoreCommandsTest, OtherKeysAreLeftAlone) {
  // Matching is exact and case-sensitive. A command not in the set, a different case, a trailing
  // space, a missing plugin prefix or command part, and the empty key all return false and leave
  // the window untouched.
  for (const char* key :
       {"plugin:window|set_title", "plugin:window|Close", "plugin:window|close ", "plugin:menu|new",
        "plugin:event|emit", "plugin:app|exit", "plugin:webview|internal_toggle_devtools",
        "plugin:window", "window|close", "desktop_notify", ""}) {
    EXPECT_FALSE(call(key)) << key;
  }
  EXPECT_TRUE(main_->requests.empty());
}

}  // namespace
}  // namespace ostrel::shell
