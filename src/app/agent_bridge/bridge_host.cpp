/*
 * Gathers what the bridge needs from the running application into one BridgeHost: the folder
 * beside the executable, the resource directory, an event sink that goes through the application
 * handle, and a thread starter that detaches a new std::thread.
 */
#include "app/agent_bridge/bridge_host.hpp"

#include <system_error>
#include <thread>

#include "base/paths/paths.hpp"
#include "base/process/system_error.hpp"

namespace ostrel::app {

tl::expected<void, std::string> start_detached_thread(std::function<void()> body) {
  try {
    std::thread(std::move(body)).detach();
  } catch (const std::system_error& error) {
    return tl::unexpected(base::system_error_text(error.code().value()));
  }
  return {};
}

BridgeHost bridge_host(const shell::AppHandle& app) {
  std::optional<std::filesystem::path> sidecar_folder;
  if (const auto executable = base::executable_path();
      executable && executable->has_parent_path()) {
    sidecar_folder = executable->parent_path();
  }
  // The handle is captured by value, so the sink does not depend on the caller's handle once
  // bridge_host returns.
  EventSink emit_event = [app](std::string_view event,
                               const base::Json& payload) -> tl::expected<void, std::string> {
    return app.emit(event, payload);
  };
  return BridgeHost{std::move(sidecar_folder), app.resource_dir(), std::move(emit_event),
                    start_detached_thread};
}

}  // namespace ostrel::app
