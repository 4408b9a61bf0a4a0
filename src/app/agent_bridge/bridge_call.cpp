/*
 * Sends one request through the bridge. Under the bridge lock, it starts a companion when none can
 * answer and registers the call under that companion's generation. It then writes the request as
 * one JSON line. After the lock is let go, calls stranded by a replaced or abandoned companion are
 * failed as stopped. This call fails with the start error, or as not responding when the write
 * failed.
 */
#include "app/agent_bridge/bridge_call.hpp"

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "app/agent_bridge/bridge_error.hpp"
#include "app/agent_bridge/bridge_process.hpp"
#include "base/log/log.hpp"

namespace ostrel::app {
namespace {

using base::Json;

// A process whose output is no longer read, that has exited, or whose exit cannot be queried
// cannot answer another call.
bool can_answer(BridgeRunning& running, const PendingCalls& pending) {
  // Both must hold: output is still read for this process's generation, and the process still
  // runs.
  return pending.output_open(running.generation()) && running.runs();
}

// Only null becomes {}; any other value, an array included, passes through unchanged.
Json or_empty_object(Json value) { return value.is_null() ? Json::object() : std::move(value); }

std::string request_line(std::uint64_t id, std::string action, Json params, Json context) {
  Json request = Json::object();
  request["id"] = id;
  request["action"] = std::move(action);
  request["params"] = or_empty_object(std::move(params));
  request["context"] = or_empty_object(std::move(context));
  // Each request ends with a newline, so every request is exactly one line on the companion's
  // input.
  return base::write_json(request) + "\n";
}

}  // namespace

void call_bridge(AgentBridge& bridge, const BridgeHost& host, std::string action, Json params,
                 Json context, BridgeCallback on_settled) {
  // fetch_add returns the old value, so ids start at 1 and are never reused.
  const std::uint64_t id = bridge.next_id.fetch_add(1) + 1;
  ReplySlot slot(std::move(on_settled));
  // Settled only after the bridge lock is let go: settling runs the caller's continuation.
  std::optional<ReplySlot> to_settle;
  std::optional<BridgeError> failure;
  std::vector<ReplySlot> stranded;
  {
    const std::lock_guard guard(bridge.running_lock);
    if (!bridge.running || !can_answer(*bridge.running, *bridge.pending)) {
      auto started = start_bridge(bridge, host);
      if (!started) {
        failure = std::move(started.error());
        to_settle = std::move(slot);
      } else if (auto replaced = std::exchange(bridge.running, std::move(*started))) {
        stranded = abandon_bridge_process(bridge, host, std::move(replaced));
      }
    }
    if (!failure) {
      BridgeRunning& running = *bridge.running;
      // Keyed by this companion's generation, so the call belongs to the output of the process it
      // is written to.
      auto registration = bridge.pending->insert(id, running.generation(), std::move(slot));
      to_settle = std::move(registration.left_over);
      if (registration.registered) {
        const std::string line =
            request_line(id, std::move(action), std::move(params), std::move(context));
        // The write happens while the bridge lock is held, so request lines from different calls
        // never interleave.
        if (auto written = running.write(line); !written) {
          // The reader may have settled the call already; then nothing is left to fail here.
          to_settle = bridge.pending->take(id);
          failure = bridge_error(BRIDGE_NOT_RESPONDING, BRIDGE_AGENT_ERROR);
          OSTREL_LOG_ERROR(base::log::AGENT_BRIDGE, LOG_WRITE_FAILED, running.generation(),
                           written.error());
          // Moving running out leaves it empty, so the next call starts a new companion.
          stranded = abandon_bridge_process(bridge, host, std::move(bridge.running));
        }
      }
    }
  }
  for (ReplySlot& waiting : stranded) {
    waiting.send(tl::unexpected(bridge_error(BRIDGE_STOPPED, BRIDGE_AGENT_ERROR)));
  }
  // A slot is failed only when a failure was recorded, so a call the reader already took is not
  // settled a second time.
  if (to_settle && failure) to_settle->send(tl::unexpected(std::move(*failure)));
}

}  // namespace ostrel::app
