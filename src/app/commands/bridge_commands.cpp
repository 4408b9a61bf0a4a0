#include "app/commands/bridge_commands.hpp"

#include <string>
#include <utility>
#include <variant>

#include "app/agent_bridge/agent_bridge.hpp"
#include "app/agent_bridge/app_bridge_host.hpp"
#include "app/agent_bridge/bridge_call.hpp"
#include "app/agent_bridge/bridge_info.hpp"
#include "app/arguments/arguments.hpp"

namespace ostrel::app {
namespace {

constexpr std::string_view ACTION_KEY = "action";
constexpr std::string_view PARAMS_KEY = "params";
constexpr std::string_view CONTEXT_KEY = "context";
constexpr std::string_view PICK_FOLDER_NOT_BUILT =
    "ai_bridge_pick_folder is not available in this build yet";

// Any JSON value is accepted; a missing key stays null, which the request writes as {}. Only
// reached once "action" was read, so the payload is JSON.
base::Json any_value(const shell::Invoke& invoke, std::string_view key) {
  const auto* args = std::get_if<base::Json>(&invoke.payload.value);
  if (args == nullptr || !args->is_object()) return nullptr;
  const auto found = args->find(std::string(key));
  return found == args->end() ? base::Json(nullptr) : *found;
}

void run_ai_bridge_call(const shell::Invoke& invoke) {
  AgentBridge& bridge = invoke.app.state<AgentBridge>();
  const ArgumentReader arguments(AI_BRIDGE_CALL, invoke.payload);
  auto action = arguments.required_text(ACTION_KEY);
  if (!action) return invoke.reply.reject(action.error());
  call_bridge(bridge, bridge_host(invoke.app), std::move(*action), any_value(invoke, PARAMS_KEY),
              any_value(invoke, CONTEXT_KEY), [reply = invoke.reply](BridgeReply answer) {
                if (answer) {
                  reply.resolve(std::move(*answer));
                } else {
                  reply.reject(std::move(answer.error()));
                }
              });
}

}  // namespace

void answer_ai_bridge_info(shell::Invoke& invoke) {
  invoke.reply.resolve(ai_bridge_info(bridge_host(invoke.app)));
}

void start_ai_bridge_call(shell::Invoke& invoke) {
  const shell::AppHandle app = invoke.app;
  app.spawn([call = std::move(invoke)] { run_ai_bridge_call(call); });
}

void start_ai_bridge_pick_folder(shell::Invoke& invoke) {
  invoke.reply.reject(std::string(PICK_FOLDER_NOT_BUILT));
}

}  // namespace ostrel::app
