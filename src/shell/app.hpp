#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/app_handle.hpp"
#include "shell/component.hpp"
#include "shell/invoke.hpp"
#include "shell/platform.hpp"
#include "shell/result.hpp"
#include "shell/run_event.hpp"
#include "shell/shell_context.hpp"
#include "shell/state_registry.hpp"

namespace ostrel::shell {

class App;

// The fatal error of a failed setup step; {} is the error's display text.
inline constexpr std::string_view SETUP_FAILED = "Failed to setup app: {}";
// The error record when the connection to the display broke; {} is the display's name.
inline constexpr std::string_view DISPLAY_LOST = "the display was lost ({})";

// Runs once inside the ready event, before anything else sees it. An error is fatal.
using SetupStep = std::function<Result<void>(App& app)>;
// Every run event, on the main thread, after the components' hooks.
using RunEventCallback = std::function<void(AppHandle& app, RunEvent event)>;

// The built application, before and while its event loop runs.
class App {
 public:
  AppHandle& handle() { return handle_; }

  // Runs the event loop on the calling thread, which becomes the main thread. The process
  // ends from inside: exit code 0 after the last window has closed and the exit event has
  // been handled, 101 when the setup step fails. A request from the system to end the process
  // closes every window, which leads to the same end. When the display is lost, the process
  // logs it, hands the display_lost event on and ends with DISPLAY_LOST_EXIT_CODE.
  [[noreturn]] void run(RunEventCallback callback);

 private:
  friend class Builder;
  explicit App(AppHandle handle) : handle_(std::move(handle)) {}
  AppHandle handle_;
};

// Collects what the application is made of; build() consumes it.
class Builder {
 public:
  Builder();

  // Components initialise and see run events in the order they were added.
  Builder& component(std::unique_ptr<Component> component);
  // Fatal when a value of the type is managed already (STATE_ALREADY_MANAGED).
  template <typename T>
  Builder& manage(T value) {
    states_->manage(std::move(value));
    return *this;
  }
  Builder& dispatch(CommandDispatch dispatch);
  Builder& setup(SetupStep setup);

  // Initialises the components in order, then starts the platform. A component may end the
  // process here with exit code 0 (InitOutcome::exit_process).
  Result<App> build(ShellContext context, std::unique_ptr<Platform> platform) &&;

 private:
  std::shared_ptr<StateRegistry> states_;
  std::vector<std::unique_ptr<Component>> components_;
  CommandDispatch dispatch_;
  SetupStep setup_;
};

}  // namespace ostrel::shell
