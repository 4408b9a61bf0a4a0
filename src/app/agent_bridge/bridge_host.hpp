#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "base/json/json.hpp"
#include "shell/app_handle.hpp"

namespace ostrel::app {

// Emits an application event with a JSON payload to every page; the error is a display text.
using EventSink = std::function<tl::expected<void, std::string>(std::string_view event,
                                                                const base::Json& payload)>;

// Starts a detached thread that runs the body; the error is a system error text.
using ThreadStarter = std::function<tl::expected<void, std::string>(std::function<void()> body)>;

tl::expected<void, std::string> start_detached_thread(std::function<void()> body);

// What the bridge takes from the running application.
struct BridgeHost {
  // Where the companion programs are installed: the executable's folder.
  std::optional<std::filesystem::path> sidecar_folder;
  // The application's resource directory; unset when it cannot be resolved.
  std::optional<std::filesystem::path> resource_directory;
  EventSink emit_event;
  ThreadStarter start_thread = start_detached_thread;
};

// The running application as the bridge sees it: companions beside the executable, the
// application's resource directory, and events emitted through the application handle.
BridgeHost bridge_host(const shell::AppHandle& app);

}  // namespace ostrel::app
