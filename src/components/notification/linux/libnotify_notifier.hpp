#pragma once

#include <string>
#include <string_view>

#include "components/notification/notification.hpp"

namespace ostrel::components {

// The freedesktop sound name played when a notification asks for the default sound.
inline constexpr std::string_view DEFAULT_SOUND_NAME = "message-new-instant";

// A freedesktop notification through libnotify, under the given application name.
class LibnotifyNotifier final : public Notifier {
 public:
  explicit LibnotifyNotifier(std::string app_name);

  // Main thread; waits for the notification service's answer.
  shell::Result<void> show(const Notification& notification) override;

 private:
  std::string app_name_;
};

}  // namespace ostrel::components
