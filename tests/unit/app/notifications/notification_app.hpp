#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/notification/notification.hpp"
#include "shell/app.hpp"
#include "shell/window_builder.hpp"
#include "support/fake_shell/fake_shell.hpp"

namespace ostrel::app {

// Keeps what it was asked to show; `error` makes it refuse with that text.
class RecordingNotifier final : public components::Notifier {
 public:
  shell::Result<void> show(const components::Notification& notification) override {
    shown.push_back(notification);
    if (error) return tl::unexpected(*error);
    return {};
  }

  std::vector<components::Notification> shown;
  std::optional<std::string> error;
};

// An application on the fake backend whose notification service is a RecordingNotifier.
class NotificationAppTest : public ::testing::Test {
 protected:
  NotificationAppTest() {
    shell::Builder builder;
    builder.manage(components::NotificationService{notifier_});
    auto built = testing::build_fake_app(std::move(builder));
    platform_ = built.platform;
    app_.emplace(built.app);
  }

  // The main window, not focused.
  testing::FakeWindow& open_main_window() {
    auto window =
        shell::WindowBuilder("main", *base::Url::parse("https://app.example/")).build(*app_);
    if (!window) throw std::runtime_error(window.error());
    testing::FakeWindow& fake = *platform_->created.back();
    fake.focused = false;
    fake.requests.clear();
    return fake;
  }

  std::shared_ptr<RecordingNotifier> notifier_ = std::make_shared<RecordingNotifier>();
  testing::FakePlatform* platform_ = nullptr;
  std::optional<shell::AppHandle> app_;
};

}  // namespace ostrel::app
