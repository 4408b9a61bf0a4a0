#include <gtest/gtest.h>
#include <stdlib.h>

#include "components/notification/linux/libnotify_notifier.hpp"
#include "integration/support/private_session_bus.hpp"

namespace ostrel::components {
namespace {

// Its own process: libnotify remembers a notification service once it has seen one.
TEST(LibnotifyNotifierWithoutService, FailsWithTheBusErrorText) {
  const testing::PrivateSessionBus bus;
  ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  LibnotifyNotifier notifier("com.ostrel.app");
  const auto shown = notifier.show({"Nobody listens", "body", NotificationSound::silent});
  ASSERT_FALSE(shown);
  EXPECT_EQ(shown.error(),
            "GDBus.Error:org.freedesktop.DBus.Error.ServiceUnknown: The name "
            "org.freedesktop.Notifications was not provided by any .service files");
}

}  // namespace
}  // namespace ostrel::components
