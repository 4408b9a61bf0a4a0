#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/app.hpp"
#include "shell/gtk/platform.hpp"
#include "shell/window.hpp"
#include "shell/window_builder.hpp"
#include "support/gui/gui_test.hpp"

namespace ostrel::shell {

inline base::Url url(std::string_view text) { return *base::Url::parse(text); }

// An application on the GTK backend whose main loop the test pumps itself. Runs inside
// gui_session.sh, so every test has its own display, window manager and folders.
class ShellGtkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto app = Builder().build(context(), gtk::make_platform());
    ASSERT_TRUE(app) << app.error();
    app_ = std::make_unique<App>(std::move(*app));
  }

  virtual ShellContext context() { return ShellContext{.identifier = "com.ostrel.shelltest"}; }

  AppHandle& app() { return app_->handle(); }

  // Builds the window and waits until the window manager has mapped it.
  std::shared_ptr<Window> open(WindowBuilder builder) {
    auto window = builder.build(app());
    EXPECT_TRUE(window) << window.error();
    if (!window) return nullptr;
    EXPECT_TRUE(testing::pump_until([&] { return (*window)->is_visible().value_or(false); }));
    return *window;
  }

  // Remembers every title the window's page sets; the pages report their findings that way.
  DocumentTitleHandler record_titles() {
    return [this](WebView&, std::string title) { titles_.push_back(std::move(title)); };
  }

  // Waits for a title that starts with the prefix and returns the rest.
  std::optional<std::string> wait_for_title(const std::string& prefix) {
    std::optional<std::string> found;
    testing::pump_until([&] {
      for (const auto& title : titles_) {
        if (title.starts_with(prefix)) found = title.substr(prefix.size());
      }
      return found.has_value();
    });
    return found;
  }

  std::string xprop(Window& window, const std::string& properties) {
    return testing::run_command("xprop -id " + std::to_string(testing::x11_window_id(window)) +
                                " " + properties);
  }

  std::unique_ptr<App> app_;
  std::vector<std::string> titles_;
};

}  // namespace ostrel::shell
