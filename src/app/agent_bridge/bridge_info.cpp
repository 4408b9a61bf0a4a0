/*
 * Answers what a page asks about the bridge: the protocol version, the event name, folder picking,
 * and whether the companion program can be found at this moment.
 */
#include "app/agent_bridge/bridge_info.hpp"

#include "app/agent_bridge/bridge_readers.hpp"
#include "app/agent_bridge/sidecar.hpp"

namespace ostrel::app {

base::Json ai_bridge_info(const BridgeHost& host) {
  base::Json info = base::Json::object();
  info["protocol"] = BRIDGE_PROTOCOL_VERSION;
  info["event"] = BRIDGE_EVENT;
  info["available"] = find_sidecar(host.sidecar_folder, BRIDGE_PROGRAM).has_value();
  info["pickFolder"] = true;
  return info;
}

}  // namespace ostrel::app
