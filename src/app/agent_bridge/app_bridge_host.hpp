#pragma once

#include "app/agent_bridge/bridge_host.hpp"
#include "shell/app_handle.hpp"

namespace ostrel::app {

// The running application as the bridge sees it: companions beside the executable, the
// application's resource directory, and events emitted through the application handle.
BridgeHost bridge_host(const shell::AppHandle& app);

}  // namespace ostrel::app
