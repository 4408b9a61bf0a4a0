/*
 * Builds the JSON object each bridge failure carries, with its message and its code.
 */
#include "app/agent_bridge/bridge_error.hpp"

namespace ostrel::app {

BridgeError bridge_error(std::string_view message, std::string_view code) {
  BridgeError error = base::Json::object();
  error["message"] = message;
  error["code"] = code;
  return error;
}

}  // namespace ostrel::app
