#pragma once

#include <string>

#include "base/json/json.hpp"

namespace ostrel::app {

// The answer of `desktop_notify`.
struct NotifyResult {
  // The notification was handed to the notification service and accepted.
  bool shown = false;
  // That notification asked for the default sound.
  bool sound = false;
  bool operator==(const NotifyResult&) const = default;
};

// {"shown": ..., "sound": ...}
base::Json notify_result_json(const NotifyResult& result);
// The same as compact JSON text, "shown" first.
std::string write_notify_result(const NotifyResult& result);

}  // namespace ostrel::app
