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

BridgeHost installed_bridge_host(EventSink emit_event) {
  std::optional<std::filesystem::path> folder;
  if (const auto executable = base::executable_path();
      executable && executable->has_parent_path()) {
    folder = executable->parent_path();
  }
  return BridgeHost{folder, folder, std::move(emit_event), start_detached_thread};
}

}  // namespace ostrel::app
