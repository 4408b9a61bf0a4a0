/*
 * Implements the page's bridge commands: serializing BridgeInfo, forwarding a call to the bridge,
 * and opening a folder picker. ai_bridge_call reads "action", "params" and "context" in that
 * order, rejects on the first argument error, and only then hands them to call_bridge with a
 * continuation that settles the page's reply. ai_bridge_pick_folder moves the page's reply into a
 * shared PickedFolder held by the picker's callback. The callback settles it with the chosen path
 * or null, and when the last owner is destroyed, the destructor resolves with null.
 */
#include "app/agent_bridge/commands.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/agent_bridge/agent_bridge.hpp"
#include "app/agent_bridge/sidecar.hpp"
#include "app/arguments/arguments.hpp"
#include "components/dialog/folder_picker.hpp"

namespace ostrel::app {
namespace {

// Keys read from the invoke payload by ArgumentReader.
constexpr std::string_view ACTION_KEY = "action";
constexpr std::string_view PARAMS_KEY = "params";
constexpr std::string_view CONTEXT_KEY = "context";
constexpr std::string_view TITLE_KEY = "title";

// The page's side of one picker: settled with the folder, or with null when the picker lets
// go of its answer without giving one.
class PickedFolder {
 public:
  explicit PickedFolder(shell::InvokeReply reply) : reply_(std::move(reply)) {}
  PickedFolder(const PickedFolder&) = delete;
  PickedFolder& operator=(const PickedFolder&) = delete;
  // Does nothing once the call is settled.
  ~PickedFolder() { reply_.resolve(nullptr); }

  void settle(std::optional<std::string> folder) const {
    // A chosen folder becomes a JSON string, and no folder becomes JSON null.
    reply_.resolve(folder ? base::Json(std::move(*folder)) : base::Json(nullptr));
  }

 private:
  shell::InvokeReply reply_;
};

}  // namespace

void to_json(base::Json& json, const BridgeInfo& info) {
  json = base::Json::object();
  json["available"] = info.available;
  json["event"] = info.event;
  json["pickFolder"] = info.pick_folder;
  json["protocol"] = info.protocol;
}

BridgeInfo ai_bridge_info(const BridgeHost& host) {
  BridgeInfo info;
  // Only availability is computed, by asking find_sidecar for BRIDGE_PROGRAM in the host's
  // companion folder; the other fields keep their defaults.
  info.available = find_sidecar(host.sidecar_folder, BRIDGE_PROGRAM).has_value();
  return info;
}

void ai_bridge_call(const shell::Invoke& invoke) {
  AgentBridge& bridge = invoke.app.state<AgentBridge>();
  const ArgumentReader arguments(AI_BRIDGE_CALL, invoke.payload);
  auto action = arguments.required_text(ACTION_KEY);
  if (!action) return invoke.reply.reject(std::move(action.error()));
  auto params = arguments.optional_json(PARAMS_KEY);
  if (!params) return invoke.reply.reject(std::move(params.error()));
  auto context = arguments.optional_json(CONTEXT_KEY);
  if (!context) return invoke.reply.reject(std::move(context.error()));

  // The continuation holds its own copy of the reply, so it settles the page's call whenever and
  // on whichever thread the bridge delivers the answer; an error value is passed to reject
  // unchanged.
  call_bridge(bridge, bridge_host(invoke.app), std::move(*action), std::move(*params),
              std::move(*context), [reply = invoke.reply](BridgeReply answer) {
                if (answer) {
                  reply.resolve(std::move(*answer));
                } else {
                  reply.reject(std::move(answer.error()));
                }
              });
}

void ai_bridge_pick_folder(const shell::Invoke& invoke) {
  // Copied before the arguments are read, then moved into the picker request so the dialog can be
  // owned by the calling window.
  std::shared_ptr<shell::Window> calling_window = invoke.window;
  const ArgumentReader arguments(AI_BRIDGE_PICK_FOLDER, invoke.payload);
  auto title = arguments.optional_text(TITLE_KEY);
  if (!title) return invoke.reply.reject(std::move(title.error()));

  const auto& picker = invoke.app.state<components::dialog::FolderPicker>();
  // The shared PickedFolder lives only as long as the picker's callback holds it, so a callback
  // dropped without running still resolves the call with null through the destructor.
  auto picked = std::make_shared<PickedFolder>(invoke.reply);
  picker.pick_folder(
      {title->value_or(std::string(PICK_FOLDER_DEFAULT_TITLE)), std::move(calling_window)},
      [picked = std::move(picked)](std::optional<std::string> folder) {
        picked->settle(std::move(folder));
      });
}

}  // namespace ostrel::app
