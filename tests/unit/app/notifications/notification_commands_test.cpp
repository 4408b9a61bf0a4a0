/*
 * Drives the desktop_notify and desktop_set_badge command handlers as the shell would, passing
 * JSON arguments and checking the single reply each gives. Each test builds an Invoke whose reply
 * callback copies ok and value into an Answer and runs the handler. It then checks the Answer
 * against what the RecordingNotifier kept or the requests the fake main window received. A
 * rejection comes back as a plain string that names the first bad key, and in that case nothing is
 * shown and the window is not asked.
 */
#include "app/notifications/notification_commands.hpp"

#include <gtest/gtest.h>

#include <string>

#include "unit/app/notifications/notification_app.hpp"

namespace ostrel::app {
namespace {

// Filled only by the reply callback, so answered stays false if a handler returns without
// replying, which lets a test tell a missing reply from a rejection.
struct Answer {
  bool answered = false;
  bool ok = false;
  base::Json value;
};

class NotificationCommandsTest : public NotificationAppTest {
 protected:
  // The Invoke gets the two null fields and a reply that captures the local answer by reference.
  // This assumes the handler replies before it returns, since a later reply would write to an
  // object that no longer exists.
  Answer call(void (*command)(shell::Invoke&), std::string_view name,
              shell::InvokePayload payload) {
    Answer answer;
    shell::Invoke invoke{std::string(name),
                         std::move(payload),
                         nullptr,
                         nullptr,
                         *app_,
                         shell::InvokeReply([&answer](bool ok, base::Json value) {
                           answer = {true, ok, std::move(value)};
                         })};
    command(invoke);
    return answer;
  }

  Answer notify(base::Json arguments) {
    return call(answer_desktop_notify, "desktop_notify", {std::move(arguments)});
  }
  Answer set_badge(base::Json arguments) {
    return call(answer_desktop_set_badge, "desktop_set_badge", {std::move(arguments)});
  }
};

TEST_F(NotificationCommandsTest, NotifyWithOnlyATitleResolvesWithTheResult) {
  const Answer answer = notify({{"title", "Hello"}});
  ASSERT_TRUE(answer.answered);
  EXPECT_TRUE(answer.ok);
  // No main window exists, so focus cannot suppress the notification. Sound defaults to false, and
  // the keys come out shown before sound.
  EXPECT_EQ(base::write_json(answer.value), R"({"shown":true,"sound":false})");
  ASSERT_EQ(notifier_->shown.size(), 1u);
  EXPECT_EQ(notifier_->shown[0].body, std::nullopt);
}

TEST_F(NotificationCommandsTest, NotifyPassesEveryArgument) {
  // A focused main window would normally suppress the notification, but force true overrides that,
  // so shown is true and sound is asked for.
  open_main_window().focused = true;
  const Answer answer =
      notify({{"title", "Hi"}, {"body", "there"}, {"force", true}, {"sound", true}});
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(base::write_json(answer.value), R"({"shown":true,"sound":true})");
  ASSERT_EQ(notifier_->shown.size(), 1u);
  EXPECT_EQ(notifier_->shown[0].body, "there");
  EXPECT_EQ(notifier_->shown[0].sound, components::NotificationSound::system_default);
}

TEST_F(NotificationCommandsTest, NullArgumentsCountAsAbsent) {
  open_main_window().focused = true;
  // Null values act like missing keys. With the window focused and no force the notification is
  // skipped, so shown is false and the notifier records nothing.
  const Answer answer =
      notify({{"title", "Hi"}, {"body", nullptr}, {"force", nullptr}, {"sound", nullptr}});
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(base::write_json(answer.value), R"({"shown":false,"sound":false})");
  EXPECT_TRUE(notifier_->shown.empty());
}

TEST_F(NotificationCommandsTest, NotifyRejectsTheFirstBadArgumentAndShowsNothing) {
  struct Case {
    base::Json arguments;
    std::string rejection;
  };
  // The second case has two bad keys, body and sound, but only body is named, so the first failing
  // key decides the rejection.
  const Case cases[] = {
      {base::Json::object(),
       "invalid args `title` for command `desktop_notify`: command desktop_notify missing "
       "required key title"},
      {{{"title", "Hi"}, {"body", 5}, {"sound", "loud"}},
       "invalid args `body` for command `desktop_notify`: invalid type: integer `5`, expected a "
       "string"},
      {{{"title", "Hi"}, {"force", "yes"}},
       "invalid args `force` for command `desktop_notify`: invalid type: string \"yes\", expected "
       "a boolean"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rejection);
    const Answer answer = notify(c.arguments);
    ASSERT_TRUE(answer.answered);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, c.rejection);
  }
  EXPECT_TRUE(notifier_->shown.empty());
}

TEST_F(NotificationCommandsTest, NotifyRejectsWithTheServiceTextAsAJsonString) {
  // The service's refusal text is passed through as the reply value and serialises as a JSON
  // string.
  notifier_->error = "the daemon is out of order";
  const Answer answer = notify({{"title", "Hi"}});
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(base::write_json(answer.value), R"("the daemon is out of order")");
}

TEST_F(NotificationCommandsTest, SetBadgeResolvesWithNull) {
  testing::FakeWindow& main_window = open_main_window();
  // The largest u32 value is accepted. With the window unfocused and a count above zero, the
  // window is asked for informational attention.
  const Answer answer = set_badge({{"count", 4294967295u}});
  ASSERT_TRUE(answer.answered);
  EXPECT_TRUE(answer.ok);
  EXPECT_TRUE(answer.value.is_null());
  EXPECT_EQ(main_window.requests, std::vector<std::string>{"user_attention informational"});
}

TEST_F(NotificationCommandsTest, SetBadgeRejectsABadCountWithoutAsking) {
  testing::FakeWindow& main_window = open_main_window();
  // One past the u32 maximum is rejected while the arguments are parsed, before the window
  // receives any request.
  const Answer answer = set_badge({{"count", 4294967296u}});
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value,
            "invalid args `count` for command `desktop_set_badge`: invalid value: integer "
            "`4294967296`, expected u32");
  EXPECT_TRUE(main_window.requests.empty());
}

TEST_F(NotificationCommandsTest, SetBadgeRejectsWithTheWindowText) {
  // The fake window's error makes its attention request fail, and that text becomes the rejection
  // value.
  open_main_window().error = "the window is closed";
  const Answer answer = set_badge({{"count", 1}});
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, "the window is closed");
}

}  // namespace
}  // namespace ostrel::app
