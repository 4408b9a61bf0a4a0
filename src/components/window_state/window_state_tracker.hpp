#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "components/window_state/tracked_window.hpp"
#include "components/window_state/window_state_record.hpp"

namespace ostrel::components::window_state {

// Decides by label which windows are tracked.
using WindowFilter = std::function<bool(std::string_view label)>;

struct OpenWindow {
  std::string label;
  TrackedWindow* window = nullptr;
};

// Restores tracked windows from the table when they are created, follows their moves and
// resizes, and writes the table back at exit. Main thread only.
class WindowStateTracker {
 public:
  WindowStateTracker(std::filesystem::path file, std::uint32_t flags, WindowFilter filter);

  void window_created(const std::string& label, TrackedWindow& window);
  void window_moved(const std::string& label, const TrackedWindow& window, Position position);
  void window_resized(const std::string& label, const TrackedWindow& window, Size size);
  // The window is about to close: its last state is kept, since the exit comes after it.
  void window_closing(const std::string& label, const TrackedWindow& window);
  // Refreshes the windows still open, then replaces the file; a failed write is ignored.
  void exit(const std::vector<OpenWindow>& open_windows);
  // Replaces the file with the table as recorded so far, asking no window; a failed write is
  // ignored. For when the windows can no longer be asked.
  void save() const;

  const WindowStateTable& table() const { return table_; }

 private:
  bool has(StateFlag flag) const { return (flags_ & flag) != 0; }
  WindowStateRecord* tracked_record(const std::string& label);
  void restore(const WindowStateRecord& record, TrackedWindow& window) const;
  void refresh(WindowStateRecord& record, const TrackedWindow& window) const;

  std::filesystem::path file_;
  std::uint32_t flags_;
  WindowFilter filter_;
  WindowStateTable table_;
};

}  // namespace ostrel::components::window_state
