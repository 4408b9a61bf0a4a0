#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "components/window_state/window_state_tracker.hpp"
#include "shell/component.hpp"
#include "shell/window.hpp"

namespace ostrel::components::window_state {

// Window-state persistence as a shell component: loads the file in the configuration folder
// at build, restores and follows the windows the filter accepts, and saves at the exit event,
// or, when the display is lost, saves what it recorded without asking the windows.
class WindowStateComponent final : public shell::Component {
 public:
  WindowStateComponent(std::uint32_t flags, WindowFilter filter);

  std::string_view name() const override { return "window-state"; }
  shell::Result<shell::InitOutcome> initialise(shell::AppHandle& app) override;
  void on_window_created(shell::AppHandle& app, shell::Window& window) override;
  void on_run_event(shell::AppHandle& app, shell::RunEvent event) override;

 private:
  void on_window_event(shell::Window& window, const shell::WindowEvent& event);

  std::uint32_t flags_;
  WindowFilter filter_;
  // Absent when there is no configuration folder: then nothing is restored or saved.
  std::optional<WindowStateTracker> tracker_;
};

}  // namespace ostrel::components::window_state
