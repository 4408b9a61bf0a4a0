/*
 * Checks LibnotifyNotifier against a notification daemon on a private session bus: each test calls
 * show() and then reads the Notify calls that the daemon recorded. The bus and the daemon are
 * created once per suite. Each SetUp resets the daemon to succeed with markup off and notes how
 * many calls it has already seen, so arrived() returns only the current test's calls. The tests
 * cover the app name, the title and body text, the sound hints, escaping when the daemon reads
 * markup, and the error text when a call is refused.
 */
#include "components/notification/linux/libnotify_notifier.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "integration/support/notification_daemon.hpp"
#include "integration/support/private_session_bus.hpp"

namespace ostrel::components {
namespace {

using testing::NotificationDaemon;
using testing::PrivateSessionBus;

constexpr const char* APP_NAME = "com.ostrel.app";

// One bus and one daemon for the whole process: libnotify keeps its connection to the
// session bus and the daemon's bus name once it has used them.
class LibnotifyNotifierTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    bus_ = new PrivateSessionBus();
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().c_str(), 1);
    // The daemon gets the same address that the environment now names, so every notifier built
    // afterwards reaches this daemon.
    daemon_ = new NotificationDaemon(bus_->address());
  }

  static void TearDownTestSuite() {
    // The daemon is deleted before the bus it is connected to.
    delete daemon_;
    delete bus_;
  }

  void SetUp() override {
    // The daemon lives for the whole suite, so a fail or markup on command left by an earlier test
    // would otherwise carry over.
    daemon_->command("succeed");
    daemon_->command("markup off");
    recorded_before_ = daemon_->records().size();
  }

  // The Notify calls this test made.
  std::vector<base::Json> arrived() const {
    auto all = daemon_->records();
    // Skips the records from earlier tests: with 5 records before and 6 now, the result holds one
    // call.
    return {all.begin() + static_cast<std::ptrdiff_t>(recorded_before_), all.end()};
  }

  static inline PrivateSessionBus* bus_ = nullptr;
  static inline NotificationDaemon* daemon_ = nullptr;
  std::size_t recorded_before_ = 0;
  LibnotifyNotifier notifier_{APP_NAME};
};

TEST_F(LibnotifyNotifierTest, ShowsTitleAndBodyAsGivenUnderTheAppName) {
  // Markup characters and a multi-byte UTF-8 sequence must arrive unchanged while the daemon does
  // not read markup.
  ASSERT_TRUE(notifier_.show(
      {"Build <finished> & done", "a < b & c > d \xF0\x9F\x98\x80", NotificationSound::silent}));
  const auto calls = arrived();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["app_name"], APP_NAME);
  EXPECT_EQ(calls[0]["summary"], "Build <finished> & done");
  EXPECT_EQ(calls[0]["body"], "a < b & c > d \xF0\x9F\x98\x80");
}

TEST_F(LibnotifyNotifierTest, SilentNotificationSuppressesTheSound) {
  ASSERT_TRUE(notifier_.show({"Quiet", std::nullopt, NotificationSound::silent}));
  const auto calls = arrived();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["hints"]["suppress-sound"], true);
  // A silent notification sets suppress-sound and names no sound.
  EXPECT_FALSE(calls[0]["hints"].contains("sound-name"));
}

TEST_F(LibnotifyNotifierTest, DefaultSoundAsksForTheMessageSound) {
  ASSERT_TRUE(notifier_.show({"Loud", std::nullopt, NotificationSound::system_default}));
  const auto calls = arrived();
  ASSERT_EQ(calls.size(), 1u);
  // The default sound is asked for by name, and suppress-sound is then absent.
  EXPECT_EQ(calls[0]["hints"]["sound-name"], "message-new-instant");
  EXPECT_FALSE(calls[0]["hints"].contains("suppress-sound"));
}

TEST_F(LibnotifyNotifierTest, WithoutBodyTheBodyIsEmpty) {
  ASSERT_TRUE(notifier_.show({"Title only", std::nullopt, NotificationSound::silent}));
  const auto calls = arrived();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["summary"], "Title only");
  // A missing body is sent as the empty string, not left out.
  EXPECT_EQ(calls[0]["body"], "");
}

TEST_F(LibnotifyNotifierTest, BodyIsEscapedForAServerThatReadsMarkup) {
  daemon_->command("markup on");
  ASSERT_TRUE(notifier_.show({"<b>Title</b>", "a < b & <i>c</i>", NotificationSound::silent}));
  const auto calls = arrived();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["summary"], "<b>Title</b>");
  // With markup on, only the body is escaped; the summary still goes out exactly as given.
  EXPECT_EQ(calls[0]["body"], "a &lt; b &amp; &lt;i&gt;c&lt;/i&gt;");
}

TEST_F(LibnotifyNotifierTest, RefusalReachesTheCallerAsTheServiceErrorText) {
  daemon_->command("fail the screen is locked");
  const auto shown = notifier_.show({"Refused", "body", NotificationSound::silent});
  ASSERT_FALSE(shown);
  // The daemon's message arrives after the D-Bus error name, prefixed the way GDBus formats remote
  // errors.
  EXPECT_EQ(shown.error(), "GDBus.Error:org.freedesktop.DBus.Error.Failed: the screen is locked");
}

TEST_F(LibnotifyNotifierTest, ShowsAgainAfterARefusal) {
  daemon_->command("fail busy");
  ASSERT_FALSE(notifier_.show({"First", std::nullopt, NotificationSound::silent}));
  daemon_->command("succeed");
  ASSERT_TRUE(notifier_.show({"Second", std::nullopt, NotificationSound::silent}));
  const auto calls = arrived();
  // The refused call is recorded too, which is why two calls arrived; the second one is the call
  // that succeeded.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1]["summary"], "Second");
}

}  // namespace
}  // namespace ostrel::components
