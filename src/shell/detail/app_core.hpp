#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shell/app.hpp"
#include "shell/events.hpp"
#include "shell/page_event_outbox.hpp"
#include "shell/platform.hpp"
#include "shell/shell_context.hpp"
#include "shell/state_registry.hpp"

namespace ostrel::shell {

// The shared inside of the application, behind every AppHandle. Private to the shell: the
// rest of the program reaches it only through AppHandle's operations.
struct AppCore {
  ShellContext context;
  std::unique_ptr<Platform> platform;
  std::shared_ptr<StateRegistry> states;
  EventBus events;
  PageEventOutbox page_events;
  std::vector<std::unique_ptr<Component>> components;
  CommandDispatch dispatch;
  SetupStep setup;
  RunEventCallback callback;
  std::vector<std::string> args;
  std::filesystem::path executable;
  std::filesystem::path resource_dir;

  // Main thread only, below.
  std::vector<std::shared_ptr<Window>> windows;
  bool loop_running = false;
  bool exiting = false;

  // Hands the event to the components' hooks, then to the run-event callback.
  void deliver(AppHandle& app, RunEvent event);
  // Registers a new window and runs the components' window-created hooks.
  void adopt_window(AppHandle& app, const std::shared_ptr<Window>& window);
  // Forgets the window; after the last one, the exit events follow and the loop ends.
  void forget_window(AppHandle& app, const Window& window);
  // The system asked the process to end: every window is asked to close, as its user would
  // close it, and the last one to go ends the loop as usual.
  void request_exit(AppHandle& app);
  // Once: the exit events, then the end of the loop.
  void end_loop(AppHandle& app);
  // The connection to the display broke: one error record, the display_lost event, then the
  // end of the process. Nothing here may touch a window.
  [[noreturn]] void lose_display(AppHandle& app, std::string_view display);
};

}  // namespace ostrel::shell
