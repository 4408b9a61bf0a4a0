/*
 * Turns a scheme request into a shell call. identify_caller admits only POSTs that carry an Origin
 * and come from a web view whose window is still live, and it takes the page id from the query.
 * handle_call decodes the command from the path and asks the app's gate before reading the body.
 * It then parses the body as JSON or raw bytes and builds an Invoke whose reply answers the
 * request on the main thread. dispatch hands the invoke to the event commands, the core commands
 * or the app. open_event_stream checks the gate for the listen command and answers with the page's
 * channel stream.
 */
#include "shell/gtk/ipc/page_call.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "base/url/percent_encoding.hpp"
#include "shell/core_commands/core_commands.hpp"
#include "shell/gtk/ipc/call_answer.hpp"
#include "shell/gtk/ipc/event_commands.hpp"
#include "shell/gtk/ipc/ipc_protocol.hpp"
#include "shell/gtk/page_transport.hpp"
#include "shell/invoke.hpp"
#include "shell/shell_context.hpp"

namespace ostrel::shell::gtk {
namespace {

constexpr std::string_view NOT_POST = "page calls are POST requests";
constexpr std::string_view NO_ORIGIN = "page calls carry the calling page's Origin";
constexpr std::string_view UNKNOWN_VIEW = "the calling web view has no window of this shell";
constexpr std::string_view ARGS_NOT_JSON = "the call's arguments are not JSON: {}";
constexpr std::string_view COMMAND_FAILED = "the command failed: {}";

// The gate of the shell's context; without one, nothing is admitted.
bool admitted(const AppHandle& app, std::string_view command, const Caller& caller) {
  // The gate sees the decoded command, the calling window's label and the request's Origin.
  return app.admits(GateRequest{
      .command = command, .window_label = caller.window->label(), .origin = caller.origin});
}

std::string refusal(std::string_view command) {
  return base::write_json(fmt::format(COMMAND_NOT_ALLOWED, command));
}

Result<InvokePayload> read_payload(const SchemeRequest& request, std::string body) {
  // Only the exact value bytes selects raw bytes; an absent or different payload parameter means
  // JSON.
  if (request.query_value(PAYLOAD_PARAMETER) == BYTES_PAYLOAD) {
    return InvokePayload{std::vector<std::uint8_t>(body.begin(), body.end())};
  }
  auto json = base::read_json(body);
  if (!json) return tl::unexpected(fmt::format(ARGS_NOT_JSON, json.error()));
  return InvokePayload{std::move(*json)};
}

void dispatch(EventChannels& channels, const Caller& caller, Invoke& invoke) {
  // Event commands are answered here because the channels live in the transport; whatever the core
  // commands do not take goes to the app.
  if (is_event_command(invoke.command)) {
    answer_event_command(channels, caller.webview, caller.page, invoke);
  } else if (!dispatch_core_command(invoke)) {
    // Copied out so dispatch is not called on a member of the invoke being moved into it.
    const AppHandle app = invoke.app;
    app.dispatch(std::move(invoke));
  }
}

}  // namespace

Result<Caller> identify_caller(const SchemeRequest& request) {
  // Method, Origin and a live window are checked in that order, and the first that fails gives the
  // refusal text.
  if (request.method() != "POST") return tl::unexpected(std::string(NOT_POST));
  auto origin = request.header("Origin");
  if (!origin) return tl::unexpected(std::string(NO_ORIGIN));
  auto webview = find_webview(request.webview());
  auto window = webview ? webview->window() : nullptr;
  if (!window) return tl::unexpected(std::string(UNKNOWN_VIEW));
  // An absent page parameter gives an empty page, which the event channels later refuse.
  return Caller{std::move(webview), std::move(window), std::move(*origin),
                std::string(request.query_value(PAGE_PARAMETER))};
}

void handle_call(const AppHandle& app, EventChannels& channels, const Caller& caller,
                 SchemeRequest request) {
  std::string_view path = request.path();
  if (path.starts_with('/')) path.remove_prefix(1);
  std::string command = base::url_internal::percent_decode(path);
  // Refused before anything of the call is read; nothing runs and nothing is logged.
  if (!admitted(app, command, caller)) {
    request.answer(STATUS_FORBIDDEN, refusal(command), caller.origin);
    return;
  }
  // The body is read only after admission and is capped at MAX_CALL_BODY_BYTES; a read error or an
  // oversized body skips read_payload.
  auto payload = request.read_body(MAX_CALL_BODY_BYTES).and_then([&](std::string body) {
    return read_payload(request, std::move(body));
  });
  if (!payload) {
    request.answer(STATUS_REJECTED, base::write_json(payload.error()), caller.origin);
    return;
  }
  // The origin is copied out before the request is moved into the reply, which answers with it.
  std::string origin = caller.origin;
  Invoke invoke{.command = std::move(command),
                .payload = std::move(*payload),
                .webview = caller.webview,
                .window = caller.window,
                .app = app,
                .reply = InvokeReply(answer_on_main_thread(app, std::move(request), origin))};
  // The reply is kept aside because dispatch may move the invoke away, and a thrown exception
  // still needs something to reject with.
  const InvokeReply reply = invoke.reply;
  // Commands are the program's code; what they throw ends their call, not the shell.
  try {
    dispatch(channels, caller, invoke);
  } catch (const std::exception& error) {
    reply.reject(fmt::format(COMMAND_FAILED, error.what()));
  }
}

void open_event_stream(const AppHandle& app, EventChannels& channels, const Caller& caller,
                       SchemeRequest& request) {
  // Opening the stream needs the same permission as listening, so a page the gate forbids to
  // listen receives no events.
  if (!admitted(app, LISTEN_COMMAND, caller)) {
    request.answer(STATUS_FORBIDDEN, refusal(LISTEN_COMMAND), caller.origin);
    return;
  }
  auto stream = channels.open_stream(caller.webview, caller.page);
  if (!stream) {
    request.answer(STATUS_REJECTED, base::write_json(stream.error()), caller.origin);
    return;
  }
  // The stream is answered with unknown length, so the response stays open and carries lines as
  // the channel writes them.
  request.answer_stream(stream->get(), EVENT_STREAM_CONTENT_TYPE, caller.origin);
}

}  // namespace ostrel::shell::gtk
