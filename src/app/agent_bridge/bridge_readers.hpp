#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/agent_bridge/bridge_host.hpp"
#include "app/agent_bridge/pending_calls.hpp"
#include "base/process/unique_fd.hpp"

namespace ostrel::app {

// The application event that carries the companion's notifications to the pages.
inline constexpr std::string_view BRIDGE_EVENT = "ai-bridge-event";
// Each reader's buffer; not a limit on line length.
inline constexpr std::size_t BRIDGE_READ_BUFFER_SIZE = 8192;

inline constexpr std::string_view LOG_UNREADABLE_LINE = "agent bridge: unreadable line: {}";
inline constexpr std::string_view LOG_EVENT_NOT_FORWARDED =
    "agent bridge: could not forward event: {}";
inline constexpr std::string_view LOG_BRIDGE_EXITED = "agent bridge (generation {}) exited";
inline constexpr std::string_view LOG_BRIDGE_STDERR = "agent bridge: {}";

// What the stdout reader of one process holds.
struct BridgeReaderContext {
  EventSink emit_event;
  std::shared_ptr<PendingCalls> pending;
  std::shared_ptr<std::atomic<std::uint64_t>> generation;
  base::UniqueFd output;
  std::uint64_t stamp = 0;
};

// Thread body: routes replies to the waiting calls and notifications to the pages until the
// output ends, then fails the calls that can no longer be answered.
void read_bridge_stdout(BridgeReaderContext context) noexcept;

// Thread body: one info record per line of the companion's standard error.
void read_bridge_stderr(base::UniqueFd error_output) noexcept;

}  // namespace ostrel::app
