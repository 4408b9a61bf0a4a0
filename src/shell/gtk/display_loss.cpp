#include "shell/gtk/display_loss.hpp"

#include <gdk/gdkx.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "shell/fatal.hpp"
#include "shell/main_thread.hpp"

namespace ostrel::shell::gtk {
namespace {

// Read by the handler, so set before it is installed and left alone while it may run.
std::function<void(std::string_view)> on_lost_handler;
// Taken while the connection works: nothing may ask the display once it is gone.
std::string display_name;
XIOErrorHandler previous_handler = nullptr;
bool reporting = false;

// Xlib calls it once a connection is unusable, and ends the process with exit() when it
// returns, which would run exit handlers that may touch the display again.
[[noreturn]] int on_io_error(Display* /*display*/) {
  if (!on_main_thread()) {
    // Only the main thread speaks to the display; its next call finds the break too and ends
    // the process. This thread must not go back into Xlib meanwhile.
    for (;;) ::pause();
  }
  // A second call means the report itself went back to the display: end at once.
  if (!std::exchange(reporting, true)) on_lost_handler(display_name);
  end_process(DISPLAY_LOST_EXIT_CODE);
}

}  // namespace

DisplayLoss::DisplayLoss(std::function<void(std::string_view display)> on_lost) {
  OSTREL_ASSERT_MAIN_THREAD();
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  on_lost_handler = std::move(on_lost);
  display_name = gdk_display_get_name(display);
  reporting = false;
  previous_handler = XSetIOErrorHandler(&on_io_error);
  installed_ = true;
}

DisplayLoss::~DisplayLoss() {
  if (!installed_) return;
  XSetIOErrorHandler(previous_handler);
  on_lost_handler = nullptr;
}

}  // namespace ostrel::shell::gtk
