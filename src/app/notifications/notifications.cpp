/*
 * Turns app requests into desktop notifications and attention requests on the main window.
 * desktop_notify drops the request while the main window has the focus, unless force is true.
 * Otherwise it shortens the title and body with truncate_text and hands them to the
 * NotificationService kept in the app state. desktop_set_badge uses the same focus test to set
 * only the window's attention state.
 */
#include "app/notifications/notifications.hpp"

#include <string_view>
#include <utility>

#include "app/main_window/main_window.hpp"
#include "app/notifications/truncate_text.hpp"
#include "base/log/log.hpp"
#include "components/notification/notification.hpp"
#include "shell/window.hpp"

namespace ostrel::app {
namespace {

using base::log::NOTIFICATIONS;

constexpr std::string_view LOG_SKIPPED_FOCUSED = "notification skipped, window focused: {}";
constexpr std::string_view LOG_SHOWN = "notification shown: {}";
constexpr std::string_view LOG_FAILED = "notification failed: {}";

// A query that fails counts as not focused.
bool has_focus(shell::Window& window) { return window.is_focused().value_or(false); }

}  // namespace

shell::Result<NotifyResult> desktop_notify(const shell::AppHandle& app, const std::string& title,
                                           const std::optional<std::string>& body,
                                           std::optional<bool> force, std::optional<bool> sound) {
  // An absent force counts as false, so only an explicit true shows a notification over a focused
  // window.
  if (!force.value_or(false)) {
    const auto main_window = app.window(MAIN_WINDOW_LABEL);
    if (main_window && has_focus(*main_window)) {
      OSTREL_LOG_INFO(NOTIFICATIONS, LOG_SKIPPED_FOCUSED, title);
      return NotifyResult{};
    }
  }

  components::Notification notification;
  notification.title = truncate_text(title, NOTIFY_TITLE_MAX_CHARS);
  if (notification.title.empty()) return NotifyResult{};
  // Written before the service is asked, so a failure leaves both records.
  OSTREL_LOG_INFO(NOTIFICATIONS, LOG_SHOWN, notification.title);

  const bool with_sound = sound.value_or(false);
  if (with_sound) notification.sound = components::NotificationSound::system_default;
  if (body) {
    std::string shortened = truncate_text(*body, NOTIFY_BODY_MAX_CHARS);
    // A body that trims to nothing stays unset rather than being sent as empty text.
    if (!shortened.empty()) notification.body = std::move(shortened);
  }

  const auto shown = app.state<components::NotificationService>().notifier->show(notification);
  if (!shown) {
    OSTREL_LOG_ERROR(NOTIFICATIONS, LOG_FAILED, shown.error());
    return tl::unexpected(shown.error());
  }
  return NotifyResult{.shown = true, .sound = with_sound};
}

shell::Result<void> desktop_set_badge(const shell::AppHandle& app, std::uint32_t count) {
  const auto main_window = app.window(MAIN_WINDOW_LABEL);
  if (!main_window) return {};
  // Example: count 3 while another window has the focus gives informational; count 0, or a focused
  // window, gives none.
  const bool flash = count > 0 && !has_focus(*main_window);
  return main_window->request_user_attention(flash ? shell::UserAttention::informational
                                                   : shell::UserAttention::none);
}

}  // namespace ostrel::app
