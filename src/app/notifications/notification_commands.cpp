/*
 * Command handlers for the notification and badge calls. Each reads named arguments through an
 * ArgumentReader tagged with its command's name, rejects the call on the first failed read, then
 * calls the notifications layer and resolves the call with its result.
 */
#include "app/notifications/notification_commands.hpp"

#include "app/arguments/arguments.hpp"
#include "app/notifications/notifications.hpp"

namespace ostrel::app {
namespace {

constexpr std::string_view TITLE_KEY = "title";
constexpr std::string_view BODY_KEY = "body";
constexpr std::string_view FORCE_KEY = "force";
constexpr std::string_view SOUND_KEY = "sound";
constexpr std::string_view COUNT_KEY = "count";

}  // namespace

void answer_desktop_notify(shell::Invoke& invoke) {
  const ArgumentReader arguments(DESKTOP_NOTIFY, invoke.payload);
  const auto title = arguments.required_text(TITLE_KEY);
  // Returning with the reject ends the handler, so each call is answered exactly once.
  if (!title) return invoke.reply.reject(title.error());
  const auto body = arguments.optional_text(BODY_KEY);
  if (!body) return invoke.reply.reject(body.error());
  const auto force = arguments.optional_bool(FORCE_KEY);
  if (!force) return invoke.reply.reject(force.error());
  const auto sound = arguments.optional_bool(SOUND_KEY);
  if (!sound) return invoke.reply.reject(sound.error());

  // The notification is attempted only after all four arguments have been read.
  const auto result = desktop_notify(invoke.app, *title, *body, *force, *sound);
  if (!result) return invoke.reply.reject(result.error());
  // The result reaches the page as notify_result_json renders it.
  invoke.reply.resolve(notify_result_json(*result));
}

void answer_desktop_set_badge(shell::Invoke& invoke) {
  const ArgumentReader arguments(DESKTOP_SET_BADGE, invoke.payload);
  const auto count = arguments.required_u32(COUNT_KEY);
  if (!count) return invoke.reply.reject(count.error());

  const auto done = desktop_set_badge(invoke.app, *count);
  if (!done) return invoke.reply.reject(done.error());
  // On success the badge call resolves with null.
  invoke.reply.resolve(nullptr);
}

}  // namespace ostrel::app
