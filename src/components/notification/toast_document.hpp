#pragma once

#include <string>

#include "components/notification/notification.hpp"

namespace ostrel::components {

// The Windows toast document (Windows 10 and later) of a notification, as XML text: the
// generic template with the title, an empty second line and the body, and a silent audio
// element unless the default sound is asked for. Title and body are UTF-8.
std::string toast_document(const Notification& notification);

}  // namespace ostrel::components
