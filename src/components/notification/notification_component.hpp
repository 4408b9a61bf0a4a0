#pragma once

#include <memory>

#include "components/notification/notification.hpp"
#include "shell/app_handle.hpp"
#include "shell/component.hpp"

namespace ostrel::components {

// The notification component; it manages a NotificationService for the program.
std::unique_ptr<shell::Component> make_notification_component();

}  // namespace ostrel::components
