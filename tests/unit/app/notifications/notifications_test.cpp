/*
 * Calls desktop_notify and desktop_set_badge directly on the fake app. Each test checks the
 * returned result, what the RecordingNotifier kept, the main window's attention requests and the
 * log records under the notifications target. desktop_notify trims and shortens title and body,
 * and skips the notification when the main window is focused unless forced. It writes a shown
 * record even when the notifier then refuses, and a refusal adds an error record and is returned.
 * desktop_set_badge asks for informational attention only from an unfocused main window with a
 * count above zero.
 */
#include "app/notifications/notifications.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/log_capture.hpp"
#include "unit/app/notifications/notification_app.hpp"

namespace ostrel::app {
namespace {

using components::NotificationSound;
using testing::LogCapture;

// Log target that notification records are expected under; the checks below compare only the texts
// under it.
const std::string TARGET = "ostrel_desktop_lib::notifications";

// Builds strings with an exact character count for the length limits. A multi-byte piece repeats
// all its bytes, so the count is in characters, not bytes.
std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

class DesktopNotifyTest : public NotificationAppTest {
 protected:
  // The defaults leave body, force and sound absent, the same as a command called with only a
  // title.
  shell::Result<NotifyResult> notify(const std::string& title,
                                     const std::optional<std::string>& body = std::nullopt,
                                     std::optional<bool> force = std::nullopt,
                                     std::optional<bool> sound = std::nullopt) {
    return desktop_notify(*app_, title, body, force, sound);
  }

  // Captures records for the whole test. The loops below open a fresh LogCapture per case so that
  // each case's expected list starts empty.
  LogCapture log_;
};

TEST_F(DesktopNotifyTest, WithoutMainWindowTheNotificationIsShown) {
  const auto result = notify("Build finished", "All tests passed");
  ASSERT_TRUE(result);
  // There is no main window, so nothing can suppress the notification, and an absent sound maps to
  // silent.
  EXPECT_EQ(*result, (NotifyResult{.shown = true, .sound = false}));
  ASSERT_EQ(notifier_->shown.size(), 1u);
  EXPECT_EQ(notifier_->shown[0].title, "Build finished");
  EXPECT_EQ(notifier_->shown[0].body, "All tests passed");
  EXPECT_EQ(notifier_->shown[0].sound, NotificationSound::silent);
  EXPECT_EQ(log_.texts(TARGET), std::vector<std::string>{"notification shown: Build finished"});
}

TEST_F(DesktopNotifyTest, FocusDecidesUnlessForced) {
  struct Case {
    const char* name;
    bool focused;
    std::optional<bool> force;
    bool shown;
  };
  // force false behaves exactly like absent; only true overrides a focused window.
  const Case cases[] = {
      {"unfocused", false, std::nullopt, true},
      {"focused", true, std::nullopt, false},
      {"focused, force false", true, false, false},
      {"focused, force true", true, true, true},
  };
  testing::FakeWindow& main_window = open_main_window();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    notifier_->shown.clear();
    const LogCapture log;
    main_window.focused = c.focused;
    // The title has spaces around it. The shown record quotes it trimmed, while the skipped record
    // quotes it untrimmed, as given.
    const auto result = notify("  New message ", std::nullopt, c.force);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (NotifyResult{.shown = c.shown, .sound = false}));
    EXPECT_EQ(notifier_->shown.size(), c.shown ? 1u : 0u);
    EXPECT_EQ(
        log.texts(TARGET),
        std::vector<std::string>{c.shown ? "notification shown: New message"
                                         : "notification skipped, window focused:   New message "});
  }
}

TEST_F(DesktopNotifyTest, FailedFocusQueryCountsAsNotFocused) {
  testing::FakeWindow& main_window = open_main_window();
  // The focus query fails even though focused is set, and the notification is still shown, so a
  // failed query counts as unfocused.
  main_window.focused = true;
  main_window.error = "the window is gone";
  const auto result = notify("Ping");
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->shown);
}

TEST_F(DesktopNotifyTest, TitleOfOnlyWhiteSpaceShowsNothingAndWritesNothing) {
  // Every character here is white space, including U+3000, so the title trims to empty. Even with
  // force and sound true nothing is shown, sound is reported false and no record is written.
  const auto result = notify(" \t\u3000\n", "body", true, true);
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, (NotifyResult{.shown = false, .sound = false}));
  EXPECT_TRUE(notifier_->shown.empty());
  EXPECT_TRUE(log_.records().empty());
}

TEST_F(DesktopNotifyTest, TitleAndBodyAreTrimmedAndShortened) {
  struct Case {
    const char* name;
    std::string title;
    std::optional<std::string> body;
    std::string shown_title;
    std::optional<std::string> shown_body;
  };
  // Titles are limited to 120 characters and bodies to 400. Text one character over is cut to the
  // limit minus one plus an ellipsis, so 121 t become 119 t and the ellipsis, 120 characters in
  // all. A body that trims to empty, or is empty, becomes absent.
  const Case cases[] = {
      {"120 characters", repeat("t", 120), repeat("b", 400), repeat("t", 120), repeat("b", 400)},
      {"121 characters", repeat("t", 121), repeat("b", 401), repeat("t", 119) + "\u2026",
       repeat("b", 399) + "\u2026"},
      {"120 characters beyond the BMP", repeat("\U0001F514", 120), std::nullopt,
       repeat("\U0001F514", 120), std::nullopt},
      {"white space around", "\n Title \n", "  Body\t", "Title", "Body"},
      {"body of only white space", "Title", " \u00A0\n", "Title", std::nullopt},
      {"empty body", "Title", "", "Title", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    notifier_->shown.clear();
    const LogCapture log;
    ASSERT_TRUE(notify(c.title, c.body));
    ASSERT_EQ(notifier_->shown.size(), 1u);
    EXPECT_EQ(notifier_->shown[0].title, c.shown_title);
    EXPECT_EQ(notifier_->shown[0].body, c.shown_body);
    // The shown record quotes the title after trimming and shortening, not as given.
    EXPECT_EQ(log.texts(TARGET), std::vector<std::string>{"notification shown: " + c.shown_title});
  }
}

TEST_F(DesktopNotifyTest, SoundIsAskedForOnlyWhenTrue) {
  struct Case {
    std::optional<bool> sound;
    NotificationSound asked;
  };
  // Only true maps to system_default, while absent and false both ask for silent. The result
  // echoes the flag, with absent read as false.
  for (const Case& c :
       {Case{std::nullopt, NotificationSound::silent}, Case{false, NotificationSound::silent},
        Case{true, NotificationSound::system_default}}) {
    notifier_->shown.clear();
    const auto result = notify("Title", std::nullopt, std::nullopt, c.sound);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->sound, c.sound.value_or(false));
    ASSERT_EQ(notifier_->shown.size(), 1u);
    EXPECT_EQ(notifier_->shown[0].sound, c.asked);
  }
}

TEST_F(DesktopNotifyTest, RefusalFailsWithTheServiceTextAfterBothRecords) {
  notifier_->error = "The name org.freedesktop.Notifications was not provided";
  // The shown record is written before the notifier refuses, so a refusal leaves two records: the
  // shown record at info level, then an error record carrying the service's text.
  const auto result = notify(" Title ");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "The name org.freedesktop.Notifications was not provided");
  const auto records = log_.records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].level, spdlog::level::info);
  EXPECT_EQ(records[0].text, "notification shown: Title");
  EXPECT_EQ(records[1].level, spdlog::level::err);
  EXPECT_EQ(records[1].target, TARGET);
  EXPECT_EQ(records[1].text,
            "notification failed: The name org.freedesktop.Notifications was not provided");
}

// No extra state; each test decides for itself whether a main window exists.
class DesktopSetBadgeTest : public NotificationAppTest {};

TEST_F(DesktopSetBadgeTest, WithoutMainWindowSucceedsDoingNothing) {
  // With no main window, both a positive count and zero succeed without asking anything.
  EXPECT_TRUE(desktop_set_badge(*app_, 5));
  EXPECT_TRUE(desktop_set_badge(*app_, 0));
}

TEST_F(DesktopSetBadgeTest, FlashesOnlyAnUnfocusedWindowForACountAboveZero) {
  struct Case {
    const char* name;
    std::uint32_t count;
    bool focused;
    const char* request;
  };
  // A zero count or a focused window sends user_attention none. Only a positive count on an
  // unfocused window sends informational, and that includes the largest u32.
  const Case cases[] = {
      {"0 unfocused", 0, false, "user_attention none"},
      {"0 focused", 0, true, "user_attention none"},
      {"5 focused", 5, true, "user_attention none"},
      {"5 unfocused", 5, false, "user_attention informational"},
      {"largest count unfocused", 4294967295u, false, "user_attention informational"},
  };
  testing::FakeWindow& main_window = open_main_window();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The requests are cleared per case, so each case must produce exactly one request.
    main_window.requests.clear();
    main_window.focused = c.focused;
    ASSERT_TRUE(desktop_set_badge(*app_, c.count));
    EXPECT_EQ(main_window.requests, std::vector<std::string>{c.request});
  }
}

TEST_F(DesktopSetBadgeTest, FailedRequestFailsWithTheWindowText) {
  // The window error makes the attention request fail, and its text is returned as the error.
  open_main_window().error = "the window is closed";
  const auto done = desktop_set_badge(*app_, 3);
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error(), "the window is closed");
}

}  // namespace
}  // namespace ostrel::app
