/*
 * Builds the bridge's view of the running application. Companions are looked for in the
 * executable's folder when that path is known. Events are emitted through the application handle,
 * and threads start detached.
 */
#include "app/agent_bridge/app_bridge_host.hpp"

#include "base/paths/paths.hpp"

namespace ostrel::app {

BridgeHost bridge_host(const shell::AppHandle& app) {
  std::optional<std::filesystem::path> sidecar_folder;
  if (const auto executable = base::executable_path();
      executable && executable->has_parent_path()) {
    sidecar_folder = executable->parent_path();
  }
  // The handle is captured by value, so the sink holds its own copy for as long as the host is
  // kept.
  EventSink emit_event = [app](std::string_view event,
                               const base::Json& payload) -> tl::expected<void, std::string> {
    return app.emit(event, payload);
  };
  return BridgeHost{std::move(sidecar_folder), app.resource_dir(), std::move(emit_event),
                    start_detached_thread};
}

}  // namespace ostrel::app
