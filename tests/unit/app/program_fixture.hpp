/*
 * Test base that builds a real shell App over a FakePlatform and registers a SystemOpener whose
 * callback records each URL in opened_. The callback fails with opener_error_ when that is set.
 * open_main_window builds the program's main window on the app URL and clears its request log, so
 * tests see only the requests that follow. hosted and url build the URLs that tests compare
 * against.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/main_window/app_url.hpp"
#include "app/main_window/main_window.hpp"
#include "components/opener/system_opener.hpp"
#include "shell/app.hpp"
#include "shell/window_builder.hpp"
#include "support/fake_shell/fake_shell.hpp"

namespace ostrel::testing {

// The program's logic on the fake shell: a system opener that records what it is given, and
// a main window on the hosted root.
class ProgramFixture : public ::testing::Test {
 protected:
  ProgramFixture() {
    auto platform = std::make_unique<FakePlatform>();
    // The builder takes ownership of the platform, so this borrowed pointer is the only way tests
    // can reach the fake.
    platform_ = platform.get();
    auto built = shell::Builder().build(shell::ShellContext{.identifier = "com.ostrel.test"},
                                        std::move(platform));
    if (!built) throw std::runtime_error(built.error());
    app_.emplace(std::move(*built));
    // The callback captures this, so it relies on the fixture outliving any use of the opener.
    // When opener_error_ is set, the URL is still recorded before the call fails.
    handle().manage(components::opener::SystemOpener([this](const std::string& url) {
      opened_.push_back(url);
      if (opener_error_) return shell::Result<void>(tl::unexpected(*opener_error_));
      return shell::Result<void>{};
    }));
  }

  shell::AppHandle& handle() { return app_->handle(); }

  std::shared_ptr<FakeWindow> open_main_window() {
    auto built =
        shell::WindowBuilder(std::string(app::MAIN_WINDOW_LABEL), app::app_url()).build(handle());
    if (!built) throw std::runtime_error(built.error());
    // The cast relies on the fake platform creating every window as a FakeWindow.
    auto window = std::static_pointer_cast<FakeWindow>(*built);
    window->requests.clear();
    return window;
  }

  // The hosted root with the path, query and fragment of `rest` ("x?a=1#b").
  static std::string hosted(std::string_view rest) {
    return app::app_url().href() + std::string(rest);
  }

  static base::Url url(std::string_view text) {
    auto parsed = base::Url::parse(text);
    if (!parsed) throw std::runtime_error("bad test URL " + std::string(text));
    return *std::move(parsed);
  }

  FakePlatform* platform_ = nullptr;
  std::optional<shell::App> app_;
  std::vector<std::string> opened_;
  std::optional<std::string> opener_error_;
};

}  // namespace ostrel::testing
