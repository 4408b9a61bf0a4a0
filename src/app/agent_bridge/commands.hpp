#pragma once

#include <cstdint>
#include <string_view>

#include "app/agent_bridge/bridge_host.hpp"
#include "app/agent_bridge/bridge_lines.hpp"
#include "base/json/json.hpp"
#include "shell/invoke.hpp"

namespace ostrel::app {

inline constexpr std::string_view AI_BRIDGE_CALL = "ai_bridge_call";
inline constexpr std::string_view AI_BRIDGE_PICK_FOLDER = "ai_bridge_pick_folder";

inline constexpr std::uint64_t BRIDGE_PROTOCOL_VERSION = 1;
inline constexpr std::string_view PICK_FOLDER_DEFAULT_TITLE =
    "Choose the folder your AI agent works in";

// What `ai_bridge_info` answers.
struct BridgeInfo {
  // Whether the companion is installed, looked up anew on every call.
  bool available = false;
  std::string_view event = BRIDGE_EVENT;
  bool pick_folder = true;
  std::uint64_t protocol = BRIDGE_PROTOCOL_VERSION;
};

// {"available","event","pickFolder","protocol"}.
void to_json(base::Json& json, const BridgeInfo& info);

// The body of `ai_bridge_info`: reads no arguments and never fails.
BridgeInfo ai_bridge_info(const BridgeHost& host);

// The task body of `ai_bridge_call`, run on a worker of the async run time. Reads "action"
// (text), then "params" and "context" (any JSON; missing or null sent as {}); an argument
// error rejects the call before any id is taken or any process started. Otherwise the call
// settles with the companion's reply once it comes, without a thread waiting for it.
void ai_bridge_call(const shell::Invoke& invoke);

// The task body of `ai_bridge_pick_folder`, run on a worker of the async run time. Takes the
// calling window, then reads "title" (optional text; missing or null gives
// PICK_FOLDER_DEFAULT_TITLE, an empty one is kept); an argument error rejects the call and no
// picker opens. Otherwise the dialog component's folder picker opens, owned by the calling
// window when it can give its native window, and the call resolves with the chosen path, or
// null when the user cancels or the picker never answers. No thread waits meanwhile.
void ai_bridge_pick_folder(const shell::Invoke& invoke);

}  // namespace ostrel::app
