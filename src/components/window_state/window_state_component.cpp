/*
 * Connects the window-state tracker to the shell's events. The tracker is made at build from the
 * file in the configuration folder. Each window the filter accepts is handed to it when created
 * and then followed through its move, resize and close events, and the run events decide when the
 * tracker saves.
 */
#include "components/window_state/window_state_component.hpp"

#include <memory>
#include <variant>
#include <vector>

#include "components/window_state/shell_tracked_window.hpp"
#include "components/window_state/window_state_file.hpp"
#include "shell/app_handle.hpp"
#include "shell/window.hpp"

namespace ostrel::components::window_state {

WindowStateComponent::WindowStateComponent(std::uint32_t flags, WindowFilter filter)
    : flags_(flags), filter_(std::move(filter)) {}

shell::Result<shell::InitOutcome> WindowStateComponent::initialise(shell::AppHandle& app) {
  if (auto folder = app.config_dir()) {
    // Without a configuration folder the component stays idle, but it never stops the start.
    tracker_.emplace(*folder / WINDOW_STATE_FILE_NAME, flags_, filter_);
  }
  return shell::InitOutcome::proceed;
}

void WindowStateComponent::on_window_created(shell::AppHandle& /*app*/, shell::Window& window) {
  if (!tracker_ || !filter_(window.label())) return;
  ShellTrackedWindow tracked(window);
  tracker_->window_created(window.label(), tracked);
  // The listener captures this, so the component has to outlive the windows it follows. tracker_
  // is always set when this listener exists, which is why on_window_event does not check it.
  window.add_event_listener([this](shell::Window& source, const shell::WindowEvent& event) {
    on_window_event(source, event);
  });
}

void WindowStateComponent::on_window_event(shell::Window& window, const shell::WindowEvent& event) {
  const ShellTrackedWindow tracked(window);
  if (const auto* moved = std::get_if<shell::WindowMoved>(&event)) {
    tracker_->window_moved(window.label(), tracked, {moved->position.x, moved->position.y});
  } else if (const auto* resized = std::get_if<shell::WindowResized>(&event)) {
    tracker_->window_resized(window.label(), tracked, {resized->size.width, resized->size.height});
  } else if (std::holds_alternative<shell::WindowCloseRequested>(event)) {
    tracker_->window_closing(window.label(), tracked);
  }
}

void WindowStateComponent::on_run_event(shell::AppHandle& app, shell::RunEvent event) {
  if (!tracker_) return;
  // The windows are beyond reach: what their moves and resizes recorded is all there is.
  if (event == shell::RunEvent::display_lost) {
    tracker_->save();
    return;
  }
  if (event != shell::RunEvent::exit) return;
  const std::vector<std::shared_ptr<shell::Window>> windows = app.windows();
  std::vector<ShellTrackedWindow> tracked;
  // The reserve is required: open keeps pointers into tracked, and a reallocation while adding
  // would leave the earlier pointers dangling.
  tracked.reserve(windows.size());
  std::vector<OpenWindow> open;
  for (const auto& window : windows) {
    // Windows that no longer answer are left out of what the tracker sees at exit.
    if (!ShellTrackedWindow(*window).is_open()) continue;
    tracked.emplace_back(*window);
    open.push_back({window->label(), &tracked.back()});
  }
  tracker_->exit(open);
}

}  // namespace ostrel::components::window_state
