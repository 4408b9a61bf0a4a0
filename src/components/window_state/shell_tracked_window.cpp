/*
 * Adapts a shell window to the tracked-window interface. Each query forwards to the window and
 * turns a failed request into zeros, false or an empty list, and each change is sent without
 * looking at its result.
 */
#include "components/window_state/shell_tracked_window.hpp"

namespace ostrel::components::window_state {

// Any answer to the visibility request counts as the window being open, so a hidden but live
// window is still open.
bool ShellTrackedWindow::is_open() const { return window_.is_visible().has_value(); }

Position ShellTrackedWindow::outer_position() const {
  // A window that cannot answer reads as being at (0, 0), and inner_size likewise reads as 0 × 0.
  const auto position = window_.outer_position().value_or(shell::PhysicalPosition{});
  return {position.x, position.y};
}

Size ShellTrackedWindow::inner_size() const {
  const auto size = window_.inner_size().value_or(shell::PhysicalSize{});
  return {size.width, size.height};
}

bool ShellTrackedWindow::is_maximized() const { return window_.is_maximized().value_or(false); }
bool ShellTrackedWindow::is_minimized() const { return window_.is_minimized().value_or(false); }
bool ShellTrackedWindow::is_fullscreen() const { return window_.is_fullscreen().value_or(false); }
bool ShellTrackedWindow::is_visible() const { return window_.is_visible().value_or(false); }

std::vector<MonitorArea> ShellTrackedWindow::monitors() const {
  std::vector<MonitorArea> areas;
  // The list is empty when the monitors cannot be listed.
  for (const shell::Monitor& monitor :
       window_.available_monitors().value_or(std::vector<shell::Monitor>{})) {
    areas.push_back(
        {{monitor.position.x, monitor.position.y}, {monitor.size.width, monitor.size.height}});
  }
  return areas;
}

// Restoring is best effort: a request the window refuses leaves it as the shell made it.
void ShellTrackedWindow::set_position(Position position) {
  static_cast<void>(window_.set_position({position.x, position.y}));
}
void ShellTrackedWindow::set_size(Size size) {
  static_cast<void>(window_.set_size({size.width, size.height}));
}
void ShellTrackedWindow::maximize() { static_cast<void>(window_.maximize()); }
void ShellTrackedWindow::set_fullscreen(bool fullscreen) {
  static_cast<void>(window_.set_fullscreen(fullscreen));
}
void ShellTrackedWindow::show() { static_cast<void>(window_.show()); }
void ShellTrackedWindow::focus() { static_cast<void>(window_.set_focus()); }

}  // namespace ostrel::components::window_state
