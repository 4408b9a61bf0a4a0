#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "app/agent_bridge/bridge_running.hpp"
#include "app/agent_bridge/pending_calls.hpp"

namespace ostrel::app {

// The bridge's state for the whole run, shared by every call, reader and stop.
// Lock order: `running_lock` (the bridge lock), then `started_lock` or the pending-call lock
// inside `pending`; a companion's own locks come after all of these.
struct AgentBridge {
  AgentBridge() = default;
  // For handing the empty bridge to the state registry before first use.
  AgentBridge(AgentBridge&& other) noexcept;
  AgentBridge& operator=(AgentBridge&&) = delete;

  std::shared_ptr<PendingCalls> pending = std::make_shared<PendingCalls>();
  // Successful starts of the run; never decreased.
  std::shared_ptr<std::atomic<std::uint64_t>> generation =
      std::make_shared<std::atomic<std::uint64_t>>(0);
  std::mutex running_lock;
  // The companion calls are written to; null when none is recorded.
  std::shared_ptr<BridgeRunning> running;
  // The last request id issued; ids start at 1 and are never reused.
  std::atomic<std::uint64_t> next_id{0};

  // Every companion started, so that none outlives a stop of the bridge. Entries go once
  // nothing holds their companion any more.
  std::mutex started_lock;
  std::vector<std::weak_ptr<BridgeRunning>> started;
};

}  // namespace ostrel::app
