#include "app/agent_bridge/agent_bridge.hpp"

#include <utility>

namespace ostrel::app {

AgentBridge::AgentBridge(AgentBridge&& other) noexcept
    : pending(std::move(other.pending)),
      generation(std::move(other.generation)),
      next_id(other.next_id.load()) {
  {
    const std::lock_guard guard(other.running_lock);
    running = std::move(other.running);
  }
  const std::lock_guard guard(other.started_lock);
  started = std::move(other.started);
}

}  // namespace ostrel::app
