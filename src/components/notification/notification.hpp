#pragma once

#include <memory>
#include <optional>
#include <string>

#include "shell/result.hpp"

namespace ostrel::components {

// The only sound a notification can ask for is the system's default notification sound.
enum class NotificationSound { silent, system_default };

// One notification, shown under the application identifier.
struct Notification {
  std::string title;
  // Absent: the notification has no body text.
  std::optional<std::string> body;
  NotificationSound sound = NotificationSound::silent;
};

// The desktop's notification service. Main thread.
class Notifier {
 public:
  virtual ~Notifier() = default;

  // Hands the notification to the service; the error is a display text.
  virtual shell::Result<void> show(const Notification& notification) = 0;
};

// The managed state through which the program reaches the notification component.
struct NotificationService {
  std::shared_ptr<Notifier> notifier;
};

}  // namespace ostrel::components
