#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/json.hpp"
#include "shell/events.hpp"
#include "shell/result.hpp"
#include "shell/runtime.hpp"
#include "shell/state_registry.hpp"

namespace ostrel::shell {

class Window;
class WindowBuilder;
class WeakAppHandle;
struct Invoke;
struct AppCore;
struct GateRequest;
struct WindowSpec;

// A cheap, copyable handle to the running application, usable from any thread except where
// a member says "main thread".
class AppHandle {
 public:
  // Managed state: see StateRegistry.
  template <typename T>
  void manage(T value) const {
    states().manage(std::move(value));
  }
  template <typename T>
  bool try_manage(T value) const {
    return states().try_manage(std::move(value));
  }
  template <typename T>
  T& state() const {
    return states().state<T>();
  }
  template <typename T>
  T* try_state() const {
    return states().try_state<T>();
  }

  // To the program's listeners at once, on this thread, and to every page by way of the main
  // thread. Fails only for an invalid event name.
  Result<void> emit(std::string_view event, const base::Json& payload) const;
  // Hears the event from any source: the program or a page.
  EventId listen(std::string event, EventListener listener) const;
  void unlisten(EventId id) const;

  // Main thread. Empty when no window has the label.
  std::shared_ptr<Window> window(std::string_view label) const;
  // Main thread; in creation order.
  std::vector<std::shared_ptr<Window>> windows() const;

  // Runs the task on the main thread.
  void post(Task task) const;
  void spawn(Task task) const;
  void run_after(std::chrono::milliseconds delay, Task task) const;
  Runtime& runtime() const;

  const std::string& identifier() const;
  // The product's name and version, as pages may read them.
  const std::string& name() const;
  const std::string& version() const;
  // The process's arguments, the program path first.
  const std::vector<std::string>& args() const;
  // The folder of the executable.
  const std::filesystem::path& resource_dir() const;
  // $XDG_CONFIG_HOME/{identifier}, $XDG_DATA_HOME/{identifier}, $XDG_CACHE_HOME/{identifier};
  // not created here.
  Result<std::filesystem::path> config_dir() const;
  Result<std::filesystem::path> data_dir() const;
  Result<std::filesystem::path> cache_dir() const;

  // Replaces the process with a new start of the same executable and arguments; a failure to
  // start it is fatal.
  [[noreturn]] void restart() const;

  // For the page-call layer: a call the gate admitted. Routes "plugin:<name>|..." to the
  // component, everything else to the program's dispatch, and rejects the rest as not found.
  // Main thread.
  void dispatch(Invoke invoke) const;
  // For the page-call layer: true when the application's gate admits the call; without a
  // gate nothing is admitted.
  bool admits(const GateRequest& request) const;

 private:
  friend struct AppCore;
  friend class App;
  friend class Builder;
  friend class WeakAppHandle;
  friend class WindowBuilder;

  explicit AppHandle(std::shared_ptr<AppCore> core);

  // Main thread: the window with the shell's and the components' page scripts ahead of the
  // spec's own (unless the spec leaves them out), registered, its window-created hooks run;
  // not shown yet.
  Result<std::shared_ptr<Window>> create_window(WindowSpec spec) const;

  StateRegistry& states() const;
  std::shared_ptr<AppCore> core_;
};

// For what the application itself keeps (managed state, listeners): a handle that does not
// keep the application alive, so the two do not hold each other for ever.
class WeakAppHandle {
 public:
  explicit WeakAppHandle(const AppHandle& app) : core_(app.core_) {}

  // Empty once the application is gone.
  std::optional<AppHandle> lock() const {
    auto core = core_.lock();
    if (!core) return std::nullopt;
    return AppHandle(std::move(core));
  }

 private:
  std::weak_ptr<AppCore> core_;
};

}  // namespace ostrel::shell
