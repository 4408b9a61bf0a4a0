#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/notifications/notify_result.hpp"
#include "shell/app_handle.hpp"
#include "shell/result.hpp"

namespace ostrel::app {

// The longest title and body shown, in characters, after trimming.
inline constexpr std::size_t NOTIFY_TITLE_MAX_CHARS = 120;
inline constexpr std::size_t NOTIFY_BODY_MAX_CHARS = 400;

// Shows a desktop notification with the trimmed and shortened title and body, unless the main
// window has the focus (the page is in view then) and force is not true. A title that is empty
// after trimming shows nothing. The error is the notification service's display text. Main
// thread.
shell::Result<NotifyResult> desktop_notify(const shell::AppHandle& app, const std::string& title,
                                           const std::optional<std::string>& body,
                                           std::optional<bool> force, std::optional<bool> sound);

// Asks for the user's attention on the main window while it has not the focus and count is
// above zero, and withdraws the request otherwise; no number is shown. Without a main window it
// does nothing. The error is the window's display text. Main thread.
shell::Result<void> desktop_set_badge(const shell::AppHandle& app, std::uint32_t count);

}  // namespace ostrel::app
