#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/agent_bridge/bridge_host.hpp"
#include "app/agent_bridge/bridge_running.hpp"
#include "app/agent_bridge/pending_calls.hpp"
#include "base/process/unique_fd.hpp"

namespace ostrel::app {

// The application event that carries the companion's notifications to the pages.
inline constexpr std::string_view BRIDGE_EVENT = "ai-bridge-event";
// Each reader's buffer.
inline constexpr std::size_t BRIDGE_READ_BUFFER_SIZE = 8192;
// A longer line is not kept: it ends that output as bytes that are not UTF-8 do, so whatever
// a companion writes, the bridge holds at most about this much of it.
inline constexpr std::size_t BRIDGE_MAX_LINE = 64U * 1024U * 1024U;

inline constexpr std::string_view LOG_UNREADABLE_LINE = "agent bridge: unreadable line: {}";
inline constexpr std::string_view LOG_EVENT_NOT_FORWARDED =
    "agent bridge: could not forward event: {}";
inline constexpr std::string_view LOG_BRIDGE_EXITED = "agent bridge (generation {}) exited";
inline constexpr std::string_view LOG_BRIDGE_STDERR = "agent bridge: {}";
inline constexpr std::string_view LOG_LINE_TOO_LONG =
    "agent bridge (generation {}): a line of at least {} bytes on {} was not kept; that output "
    "is no longer read";
inline constexpr std::string_view STANDARD_OUTPUT = "standard output";
inline constexpr std::string_view STANDARD_ERROR = "standard error";

// What the stdout reader of one process holds.
struct BridgeReaderContext {
  EventSink emit_event;
  std::shared_ptr<PendingCalls> pending;
  std::shared_ptr<std::atomic<std::uint64_t>> generation;
  base::UniqueFd output;
  std::uint64_t stamp = 0;
  // Stopped once its output can no longer be heard.
  std::shared_ptr<BridgeRunning> process;
};

// Thread body: routes replies to the waiting calls and notifications to the pages until the
// output ends, then fails the calls that can no longer be answered and stops the process.
void read_bridge_stdout(BridgeReaderContext context) noexcept;

// Thread body: one info record per line of the companion's standard error. When that output
// can no longer be read while the companion may still write it (a read failure, bytes that
// are not UTF-8, a line too long), the calls written to the process fail and it is stopped.
void read_bridge_stderr(BridgeReaderContext context) noexcept;

}  // namespace ostrel::app
