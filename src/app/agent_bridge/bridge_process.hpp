#pragma once

#include <functional>
#include <memory>
#include <vector>
#include <string_view>
#include <tl/expected.hpp>

#include "app/agent_bridge/agent_bridge.hpp"
#include "app/agent_bridge/bridge_error.hpp"
#include "app/agent_bridge/bridge_host.hpp"

namespace ostrel::app {

inline constexpr std::string_view ACP_CLAUDE_PROGRAM = "claude-agent-acp";
inline constexpr std::string_view ACP_CODEX_PROGRAM = "codex-acp";
inline constexpr std::string_view ACP_CLAUDE_VARIABLE = "OSTREL_ACP_CLAUDE";
inline constexpr std::string_view ACP_CODEX_VARIABLE = "OSTREL_ACP_CODEX";
inline constexpr std::string_view INSTRUCTIONS_VARIABLE = "OSTREL_INSTRUCTIONS_FILE";
inline constexpr std::string_view INSTRUCTIONS_FOLDER = "agent";
inline constexpr std::string_view INSTRUCTIONS_FILE = "OSTREL.md";
// The companion starts in the user's home folder when this is set.
inline constexpr std::string_view WORKING_DIRECTORY_VARIABLE = "HOME";

// Starts a companion process and its two reader threads. Called with the bridge lock held;
// touches `pending`, `generation` and `started` but not `running`. On failure nothing is left
// running and the generation counter is unchanged. The companion is killed when this process
// ends, however it ends.
tl::expected<std::shared_ptr<BridgeRunning>, BridgeError> start_bridge(AgentBridge& bridge,
                                                                       const BridgeHost& host);

// Stops every companion still running: closes their input, gives them BRIDGE_STOP_GRACE to
// end, then kills and reaps them. Holds the bridge lock only to take the record; reports
// nothing.
void stop_bridge(AgentBridge& bridge);

// The bridge no longer talks to this companion: the calls written to it fail at once with
// "The AI agent bridge stopped", and it is stopped on a thread of its own. Slots to settle
// are handed back, to be sent to once the bridge lock is let go.
[[nodiscard]] std::vector<ReplySlot> abandon_bridge_process(AgentBridge& bridge,
                                                            const BridgeHost& host,
                                                            std::shared_ptr<BridgeRunning> process);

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
