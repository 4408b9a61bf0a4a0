/*
 * Thread bodies that read one companion's two outputs. The stdout reader parses each line as JSON,
 * settles the waiting call whose id a reply carries or forwards an "event" value to the pages.
 * When that output ends, it fails the calls still written to that generation and stops the
 * process. The stderr reader logs each line and takes the same failing and stopping path only when
 * the stream stops being readable while the companion may still write it.
 */
#include "app/agent_bridge/bridge_readers.hpp"

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app/agent_bridge/bridge_error.hpp"
#include "app/agent_bridge/line_reader.hpp"
#include "base/log/log.hpp"

namespace ostrel::app {
namespace {

using base::Json;
using base::log::AGENT_BRIDGE;

// A throwing sink and a failing sink end up as the same logged error, so a lost event never ends
// the reader thread.
void forward_event(const EventSink& emit_event, const Json& payload) {
  tl::expected<void, std::string> emitted;
  try {
    emitted = emit_event(BRIDGE_EVENT, payload);
  } catch (const std::exception& error) {
    emitted = tl::unexpected(std::string(error.what()));
  }
  if (!emitted) OSTREL_LOG_ERROR(AGENT_BRIDGE, LOG_EVENT_NOT_FORWARDED, emitted.error());
}

void settle_reply(PendingCalls& pending, const Json& reply) {
  // handle_line has already checked that the id is an unsigned number, so the get succeeds; a call
  // that was already taken or never made has no slot, and the reply is dropped.
  std::optional<ReplySlot> slot = pending.take(reply["id"].get<std::uint64_t>());
  if (!slot) return;
  // An "error" member wins even when its value is null; with neither member the call succeeds with
  // null.
  if (const auto error = reply.find("error"); error != reply.end()) {
    slot->send(tl::unexpected(*error));
  } else if (const auto result = reply.find("result"); result != reply.end()) {
    slot->send(*result);
  } else {
    slot->send(Json(nullptr));
  }
}

void handle_line(const BridgeReaderContext& context, const std::string& line) {
  const auto value = base::read_json(line);
  if (!value) {
    OSTREL_LOG_WARN(AGENT_BRIDGE, LOG_UNREADABLE_LINE, line);
    return;
  }
  if (!value->is_object()) return;
  if (const auto event = value->find("event"); event != value->end()) {
    forward_event(context.emit_event, *event);
    return;
  }
  // Only an unsigned integer without sign, fraction or exponent is read as an id.
  if (const auto id = value->find("id"); id != value->end() && id->is_number_unsigned()) {
    settle_reply(*context.pending, *value);
  }
}

// Each stranded call fails with the stopped message under the agent_error code.
void fail(std::vector<ReplySlot> stranded) {
  for (ReplySlot& slot : stranded) {
    slot.send(tl::unexpected(bridge_error(BRIDGE_STOPPED, BRIDGE_AGENT_ERROR)));
  }
}

void log_if_too_long(const LineReader& reader, std::uint64_t stamp, std::string_view stream) {
  if (reader.end_reason() == OutputEnd::line_too_long) {
    OSTREL_LOG_WARN(AGENT_BRIDGE, LOG_LINE_TOO_LONG, stamp, reader.dropped_line_bytes(), stream);
  }
}

}  // namespace

void read_bridge_stdout(BridgeReaderContext context) noexcept {
  try {
    LineReader reader(std::move(context.output), BRIDGE_READ_BUFFER_SIZE, BRIDGE_MAX_LINE);
    while (const std::optional<std::string> line = reader.next_line()) handle_line(context, *line);
    log_if_too_long(reader, context.stamp, STANDARD_OUTPUT);
  } catch (const std::exception&) {
    // Out of memory: the output counts as ended, as on a read failure.
  }

  // Compared with the counter as it is now: with stamp 5 and the counter since moved to 6 by a
  // newer start, current is false.
  const bool current = context.generation->load() == context.stamp;
  fail(context.pending->close_output(context.stamp, current));
  OSTREL_LOG_INFO(AGENT_BRIDGE, LOG_BRIDGE_EXITED, context.stamp);
  // The reader shares ownership of the process, so it can stop it even after the bridge has
  // dropped its record.
  if (context.process) context.process->stop();
}

void read_bridge_stderr(BridgeReaderContext context) noexcept {
  // Starts as read_failed, so an exception thrown before end_reason is read counts as a read
  // failure.
  std::optional<OutputEnd> end = OutputEnd::read_failed;
  try {
    LineReader reader(std::move(context.output), BRIDGE_READ_BUFFER_SIZE, BRIDGE_MAX_LINE);
    while (const std::optional<std::string> line = reader.next_line()) {
      OSTREL_LOG_INFO(AGENT_BRIDGE, LOG_BRIDGE_STDERR, *line);
    }
    log_if_too_long(reader, context.stamp, STANDARD_ERROR);
    end = reader.end_reason();
  } catch (const std::exception&) {
    // Out of memory: the rest of the stream goes unread, as on a read failure.
  }
  // A clean end of standard error says nothing about the companion's exit; that is left to the
  // stdout reader.
  if (end == OutputEnd::ended) return;
  fail(context.pending->close_output(context.stamp, false));
  if (context.process) context.process->stop();
}

}  // namespace ostrel::app
