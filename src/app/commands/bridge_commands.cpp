/*
 * Info answers on the spot. Call and pick-folder move the whole call into a spawned task, so the
 * main thread does not wait on them.
 */
#include "app/commands/bridge_commands.hpp"

#include <utility>

#include "app/agent_bridge/bridge_host.hpp"

namespace ostrel::app {

void answer_ai_bridge_info(shell::Invoke& invoke) {
  invoke.reply.resolve(ai_bridge_info(bridge_host(invoke.app)));
}

void start_ai_bridge_call(shell::Invoke& invoke) {
  // Copied out first, since invoke is moved into the task below.
  const shell::AppHandle app = invoke.app;
  app.spawn([call = std::move(invoke)] { ai_bridge_call(call); });
}

void start_ai_bridge_pick_folder(shell::Invoke& invoke) {
  const shell::AppHandle app = invoke.app;
  app.spawn([call = std::move(invoke)] { ai_bridge_pick_folder(call); });
}

}  // namespace ostrel::app
