/*
 * Parses the JSON arguments of the two event commands and applies them to the caller's channel
 * through EventChannels. listen needs a string event that passes is_valid_event_name and an
 * unsigned handler number; unlisten needs only the handler. Each path settles the invoke's reply
 * exactly once, rejecting with a usage text when the arguments are malformed.
 */
#include "shell/gtk/ipc/event_commands.hpp"

#include <cstdint>
#include <optional>
#include <string>

#include "shell/events.hpp"
#include "shell/gtk/ipc/ipc_protocol.hpp"

namespace ostrel::shell::gtk {
namespace {

constexpr std::string_view LISTEN_USAGE =
    R"(plugin:event|listen takes {"event": <event name>, "handler": <handler number>})";
constexpr std::string_view UNLISTEN_USAGE =
    R"(plugin:event|unlisten takes {"handler": <handler number>})";

// Null when the payload is raw bytes rather than JSON, is not an object, or lacks the key.
const base::Json* member(const Invoke& invoke, const char* key) {
  const auto* args = std::get_if<base::Json>(&invoke.payload.value);
  if (args == nullptr || !args->is_object()) return nullptr;
  const auto found = args->find(key);
  return found == args->end() ? nullptr : &*found;
}

std::optional<std::uint64_t> handler_of(const Invoke& invoke) {
  const base::Json* handler = member(invoke, "handler");
  // Only unsigned JSON numbers count, so a negative, fractional or string handler is treated as
  // missing.
  if (handler == nullptr || !handler->is_number_unsigned()) return std::nullopt;
  return handler->get<std::uint64_t>();
}

void listen(EventChannels& channels, const std::shared_ptr<WebView>& view, std::string_view page,
            Invoke& invoke) {
  const base::Json* event = member(invoke, "event");
  const auto handler = handler_of(invoke);
  if (event == nullptr || !event->is_string() || !handler) {
    invoke.reply.reject(std::string(LISTEN_USAGE));
    return;
  }
  std::string name = event->get<std::string>();
  if (!is_valid_event_name(name)) {
    invoke.reply.reject(std::string(INVALID_EVENT_NAME));
    return;
  }
  auto listening = channels.listen(view, page, std::move(name), *handler);
  if (!listening) {
    invoke.reply.reject(listening.error());
    return;
  }
  // Resolves with the same handler number the call named.
  invoke.reply.resolve(*handler);
}

void unlisten(EventChannels& channels, const std::shared_ptr<WebView>& view, std::string_view page,
              Invoke& invoke) {
  const auto handler = handler_of(invoke);
  if (!handler) {
    invoke.reply.reject(std::string(UNLISTEN_USAGE));
    return;
  }
  // Unlisten is acknowledged even when the handler was unknown or the page is no longer the view's
  // current one.
  channels.unlisten(view, page, *handler);
  invoke.reply.resolve(nullptr);
}

}  // namespace

bool is_event_command(std::string_view command) {
  return command == LISTEN_COMMAND || command == UNLISTEN_COMMAND;
}

void answer_event_command(EventChannels& channels, const std::shared_ptr<WebView>& view,
                          std::string_view page, Invoke& invoke) {
  // Anything other than listen is treated as unlisten, so callers must check is_event_command
  // first.
  if (invoke.command == LISTEN_COMMAND) {
    listen(channels, view, page, invoke);
  } else {
    unlisten(channels, view, page, invoke);
  }
}

}  // namespace ostrel::shell::gtk
