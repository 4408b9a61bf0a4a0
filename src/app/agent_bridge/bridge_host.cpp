#include "app/agent_bridge/bridge_host.hpp"

#include <system_error>
#include <thread>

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

}  // namespace ostrel::app
