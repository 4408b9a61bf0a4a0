#pragma once

#include <functional>
#include <string_view>

namespace ostrel::shell::gtk {

// While it lives, a broken connection to the X display calls on_lost once, on the main thread,
// with the display's name, in place of GDK's handler, which ends the process at once. It runs
// inside the Xlib call that found the break, so it must not call GTK, GDK or Xlib; the process
// ends with DISPLAY_LOST_EXIT_CODE should it return. A display other than X11 keeps its
// toolkit's own handling. One at a time; main thread, after the toolkit started.
class DisplayLoss {
 public:
  explicit DisplayLoss(std::function<void(std::string_view display)> on_lost);
  ~DisplayLoss();
  DisplayLoss(const DisplayLoss&) = delete;
  DisplayLoss& operator=(const DisplayLoss&) = delete;

 private:
  bool installed_ = false;
};

}  // namespace ostrel::shell::gtk
