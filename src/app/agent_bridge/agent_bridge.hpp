#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "app/agent_bridge/bridge_host.hpp"
#include "app/agent_bridge/bridge_session.hpp"
#include "app/agent_bridge/pending_calls.hpp"
#include "base/json/json.hpp"

namespace ostrel::app {

// Every companion a bridge started, so that none outlives a stop of the bridge. Entries go once
// nothing else holds their record.
class StartedCompanions {
 public:
  StartedCompanions() = default;
  StartedCompanions(StartedCompanions&& other) noexcept;
  StartedCompanions& operator=(StartedCompanions&&) = delete;

  void add(const std::shared_ptr<BridgeRunning>& companion);
  std::vector<std::shared_ptr<BridgeRunning>> alive() const;

 private:
  mutable std::mutex lock_;
  std::vector<std::weak_ptr<BridgeRunning>> companions_;
};

// The agent bridge for the whole run: the companion calls are written to, every companion it
// started, the calls that wait for replies and the request ids. Created empty; the first call
// starts a companion, a call after it has exited or stopped starts another.
class AgentBridge {
 public:
  // What the bridge holds at one moment.
  struct Status {
    // Successful starts of the run; never decreased.
    std::uint64_t generation = 0;
    // The last request id issued; ids start at 1 and are never reused.
    std::uint64_t last_id = 0;
    // The companion calls are written to, when one is recorded.
    std::optional<pid_t> companion;
    std::size_t waiting_calls = 0;
  };

  AgentBridge() = default;
  // For handing the empty bridge to the state registry before first use.
  AgentBridge(AgentBridge&& other) noexcept;
  AgentBridge& operator=(AgentBridge&&) = delete;

  // Sends one request to the companion, starting one when none can answer, and settles
  // `on_settled` once: with the reply's result or error, or with a bridge error. Returns once
  // the line is written; no thread waits for the reply.
  void call(const BridgeHost& host, std::string action, base::Json params, base::Json context,
            BridgeCallback on_settled);

  // Stops every companion still running: closes their input, gives them BRIDGE_STOP_GRACE to
  // end, then kills and reaps them. Reports nothing.
  void stop();

  Status status() const;

 private:
  // With the bridge lock held: makes sure a companion that can answer is recorded. The calls
  // written to one it replaces are handed back.
  tl::expected<std::vector<ReplySlot>, BridgeError> start(const BridgeHost& host);

  std::shared_ptr<PendingCalls> pending_ = std::make_shared<PendingCalls>();
  std::shared_ptr<std::atomic<std::uint64_t>> generation_ =
      std::make_shared<std::atomic<std::uint64_t>>(0);
  std::atomic<std::uint64_t> next_id_{0};
  StartedCompanions started_;

  // The bridge lock: held from the start decision until a call's line is written, so starts
  // and request lines go one at a time. Every other lock of the bridge is taken inside it,
  // never around it.
  mutable std::mutex running_lock_;
  std::shared_ptr<BridgeRunning> running_;
};

// The entry points the commands and hooks use.

// Sends one request through the bridge; see AgentBridge::call. A null `params` or `context`
// (a missing one included) is sent as {}.
void call_bridge(AgentBridge& bridge, const BridgeHost& host, std::string action, base::Json params,
                 base::Json context, BridgeCallback on_settled);

// Stops the bridge's companions; see AgentBridge::stop.
void stop_bridge(AgentBridge& bridge);

// The update component's before-exit hook: finds the bridge and stops it. Invoked by
// reference any number of times, or once by value, which then lets go of what it holds.
class StopBridgeOnUpdateExit {
 public:
  using FindBridge = std::function<AgentBridge&()>;

  explicit StopBridgeOnUpdateExit(FindBridge find_bridge) : find_bridge_(std::move(find_bridge)) {}

  void operator()() const&;
  void operator()() &&;

 private:
  FindBridge find_bridge_;
};

// `find_bridge` captures the application handle and looks the bridge up in its state.
StopBridgeOnUpdateExit stop_bridge_on_update_exit(StopBridgeOnUpdateExit::FindBridge find_bridge);

}  // namespace ostrel::app
