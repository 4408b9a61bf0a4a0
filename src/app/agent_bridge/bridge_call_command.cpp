/*
 * Handles the bridge call command. It reads the action as required text, and params and context as
 * optional JSON, from the invoke payload. It rejects the invoke at the first argument error.
 * Otherwise it sends the call through the application's bridge and answers the invoke with the
 * reply's result or error.
 */
#include "app/agent_bridge/bridge_call_command.hpp"

#include <utility>

#include "app/agent_bridge/agent_bridge.hpp"
#include "app/agent_bridge/app_bridge_host.hpp"
#include "app/agent_bridge/bridge_call.hpp"
#include "app/arguments/arguments.hpp"

namespace ostrel::app {
namespace {

constexpr std::string_view ACTION_KEY = "action";
constexpr std::string_view PARAMS_KEY = "params";
constexpr std::string_view CONTEXT_KEY = "context";

}  // namespace

void ai_bridge_call(const shell::Invoke& invoke) {
  AgentBridge& bridge = invoke.app.state<AgentBridge>();
  const ArgumentReader arguments(AI_BRIDGE_CALL, invoke.payload);
  auto action = arguments.required_text(ACTION_KEY);
  // Each argument is checked in turn, and the first one missing or malformed rejects the invoke
  // without touching the bridge.
  if (!action) return invoke.reply.reject(std::move(action.error()));
  auto params = arguments.optional_json(PARAMS_KEY);
  if (!params) return invoke.reply.reject(std::move(params.error()));
  auto context = arguments.optional_json(CONTEXT_KEY);
  if (!context) return invoke.reply.reject(std::move(context.error()));

  call_bridge(bridge, bridge_host(invoke.app), std::move(*action), std::move(*params),
              std::move(*context), [reply = invoke.reply](BridgeReply answer) {
                if (answer) {
                  reply.resolve(std::move(*answer));
                } else {
                  reply.reject(std::move(answer.error()));
                }
              });
}

}  // namespace ostrel::app
