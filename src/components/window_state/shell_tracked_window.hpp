#pragma once

#include "components/window_state/tracked_window.hpp"
#include "shell/window.hpp"

namespace ostrel::components::window_state {

// A shell window seen through the interface window-state persistence works with. A request
// the window cannot answer any more reads as a default value; callers check is_open() first.
class ShellTrackedWindow final : public TrackedWindow {
 public:
  explicit ShellTrackedWindow(shell::Window& window) : window_(window) {}

  bool is_open() const;

  Position outer_position() const override;
  Size inner_size() const override;
  bool is_maximized() const override;
  bool is_minimized() const override;
  bool is_fullscreen() const override;
  bool is_visible() const override;
  std::vector<MonitorArea> monitors() const override;

  void set_position(Position position) override;
  void set_size(Size size) override;
  void maximize() override;
  void set_fullscreen(bool fullscreen) override;
  void show() override;
  void focus() override;

 private:
  shell::Window& window_;
};

}  // namespace ostrel::components::window_state
