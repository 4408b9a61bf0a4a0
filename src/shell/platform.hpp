#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "shell/app_handle.hpp"
#include "shell/result.hpp"
#include "shell/runtime.hpp"
#include "shell/shell_context.hpp"

namespace ostrel::shell {

class Window;
struct WindowSpec;

// One backend of the shell: the toolkit, its event loop and its web engine.
class Platform {
 public:
  virtual ~Platform() = default;

  // Once, on the main thread, after the components initialised: starts the toolkit and the
  // web engine. The handle lets the backend reach the application later.
  virtual Result<void> start(const ShellContext& context, AppHandle app) = 0;

  // Main thread: a window and its web view, not yet shown.
  virtual Result<std::shared_ptr<Window>> create_window(WindowSpec spec) = 0;

  // Runs the event loop; calls on_ready once from inside it, and returns after quit(). When
  // the system asks the process to end (SIGTERM, SIGINT or SIGHUP), on_exit_request runs on
  // the loop, once; a second such request ends the process at once. When the connection to
  // the display breaks, on_display_lost runs once on the main thread with the display's name,
  // from inside the toolkit call that found it; the loop never runs again, and the process
  // ends with DISPLAY_LOST_EXIT_CODE should on_display_lost return.
  virtual void run(std::function<void()> on_ready, std::function<void()> on_exit_request,
                   std::function<void(std::string_view display)> on_display_lost) = 0;
  // Main thread: ends the event loop.
  virtual void quit() = 0;

  // Any thread: runs the task on the main thread. Dropped once the loop has ended.
  virtual void post(Task task) = 0;
  virtual Runtime& runtime() = 0;

  // The shell's own page script, injected first into every top frame; empty for none.
  virtual std::string page_script() const = 0;
  // Main thread: an application event for every page.
  virtual void deliver_event(std::string_view event, const std::string& payload) = 0;
};

}  // namespace ostrel::shell
