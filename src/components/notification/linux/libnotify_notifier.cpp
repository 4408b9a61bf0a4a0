#include "components/notification/linux/libnotify_notifier.hpp"

#include <libnotify/notify.h>

#include <utility>

#include "shell/gtk/gobject_ptr.hpp"

namespace ostrel::components {
namespace {

// Answers for failures that come without a GError of their own.
constexpr std::string_view NOTIFY_INIT_FAILED = "the notification library could not start";
constexpr std::string_view NOTIFICATION_NOT_SHOWN =
    "the notification service did not show the notification";

// The freedesktop hints that make a notification silent or sound.
constexpr const char* SUPPRESS_SOUND_HINT = "suppress-sound";
constexpr const char* SOUND_NAME_HINT = "sound-name";
// A server with this capability reads the body as markup.
constexpr std::string_view BODY_MARKUP_CAPABILITY = "body-markup";

bool server_reads_body_markup() {
  GList* capabilities = notify_get_server_caps();
  bool markup = false;
  for (GList* item = capabilities; item != nullptr; item = item->next) {
    if (static_cast<const char*>(item->data) == BODY_MARKUP_CAPABILITY) markup = true;
  }
  g_list_free_full(capabilities, g_free);
  return markup;
}

// The page's body is plain text; a markup-reading server must see it escaped to show it as
// it was written.
std::string markup_escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

LibnotifyNotifier::LibnotifyNotifier(std::string app_name) : app_name_(std::move(app_name)) {}

shell::Result<void> LibnotifyNotifier::show(const Notification& notification) {
  if (!notify_is_initted() && !notify_init(app_name_.c_str())) {
    return tl::unexpected(std::string(NOTIFY_INIT_FAILED));
  }
  std::string body;
  if (notification.body) {
    body = server_reads_body_markup() ? markup_escaped(*notification.body) : *notification.body;
  }
  const auto shown = shell::gtk::GObjectPtr<NotifyNotification>::adopt(notify_notification_new(
      notification.title.c_str(), notification.body ? body.c_str() : nullptr, nullptr));
  if (notification.sound == NotificationSound::silent) {
    notify_notification_set_hint(shown.get(), SUPPRESS_SOUND_HINT, g_variant_new_boolean(TRUE));
  } else {
    notify_notification_set_hint(shown.get(), SOUND_NAME_HINT,
                                 g_variant_new_string(DEFAULT_SOUND_NAME.data()));
  }
  GError* error = nullptr;
  if (notify_notification_show(shown.get(), &error)) return {};
  std::string text = error != nullptr ? error->message : std::string(NOTIFICATION_NOT_SHOWN);
  g_clear_error(&error);
  return tl::unexpected(std::move(text));
}

}  // namespace ostrel::components
