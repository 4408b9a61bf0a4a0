#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/app_handle.hpp"
#include "shell/result.hpp"
#include "shell/run_event.hpp"

namespace ostrel::shell {

class Window;
struct Invoke;

// How a component's initialisation lets the build go on.
enum class InitOutcome {
  proceed,
  // The build ends the process with exit code 0 at once (a later instance that handed over).
  exit_process,
};

// A platform component registered with the application builder. Every hook runs on the main
// thread; hooks run in registration order.
class Component {
 public:
  virtual ~Component() = default;

  // Addresses the component's page commands: "plugin:<name>|<command>".
  virtual std::string_view name() const = 0;

  // At build, before the toolkit starts. An error fails the build.
  virtual Result<InitOutcome> initialise(AppHandle& app);

  // Every run event, after the setup step for `ready` and before the run-event callback.
  virtual void on_run_event(AppHandle& app, RunEvent event);

  // Top-frame scripts for every web view, after the shell's own and before the window's own.
  virtual std::vector<std::string> page_scripts() const;

  // One of the component's own page commands, the part after "plugin:<name>|". False leaves
  // the call unanswered, and the shell rejects it as not found.
  virtual bool handle_command(std::string_view command, Invoke& invoke);

  // Once for every window, after it is registered and before it is shown.
  virtual void on_window_created(AppHandle& app, Window& window);
};

}  // namespace ostrel::shell
