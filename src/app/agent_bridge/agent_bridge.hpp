#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "app/agent_bridge/pending_calls.hpp"
#include "base/process/child_process.hpp"
#include "base/process/unique_fd.hpp"

namespace ostrel::app {

// How long stop_bridge lets the companion end by itself after closing its input.
inline constexpr std::chrono::milliseconds BRIDGE_STOP_GRACE = std::chrono::seconds(3);
// The sleep between two exit queries while stopping.
inline constexpr std::chrono::milliseconds BRIDGE_STOP_POLL_INTERVAL =
    std::chrono::milliseconds(50);

// One companion process. Releasing it closes its input but neither kills nor waits for it.
struct BridgeRunning {
  base::ChildProcess child;
  base::UniqueFd stdin;
  // The value of the generation counter just after this process started.
  std::uint64_t generation = 0;
};

// The bridge's state for the whole run, shared by every call, reader and stop.
// Lock order: `running_lock` (the bridge lock), then the pending-call lock inside `pending`.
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
  std::optional<BridgeRunning> running;
  // The last request id issued; ids start at 1 and are never reused.
  std::atomic<std::uint64_t> next_id{0};
};

}  // namespace ostrel::app
