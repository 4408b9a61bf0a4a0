/*
 * Keeps a table of window state by label, loaded from the file at construction and applied or
 * updated as window events arrive. window_created restores a saved, non-blank record or seeds a
 * new one from the live window. window_moved and window_resized follow changes, window_closing and
 * exit take a last snapshot through refresh, and exit then writes the table with save. The flags
 * decide which properties are read and applied, and the filter decides by label which windows take
 * part.
 */
#include "components/window_state/window_state_tracker.hpp"

#include <algorithm>

#include "components/window_state/window_state_file.hpp"

namespace ostrel::components::window_state {
namespace {

// A record equal to the default, all zeros and falses, counts as never saved, so window_created
// seeds it afresh instead of restoring it.
bool is_blank(const WindowStateRecord& record) { return record == WindowStateRecord{}; }

// Left and top edges count as inside, right and bottom edges do not; coordinates are widened to 64
// bits so origin plus size cannot overflow. Example: a monitor at x 0 with width 1920 admits x
// 1919 but not x 1920.
bool lies_on_a_monitor(Position position, const std::vector<MonitorArea>& monitors) {
  return std::any_of(monitors.begin(), monitors.end(), [&](const MonitorArea& monitor) {
    const std::int64_t left = monitor.origin.x;
    const std::int64_t top = monitor.origin.y;
    return position.x >= left && position.x < left + monitor.size.width && position.y >= top &&
           position.y < top + monitor.size.height;
  });
}

// New records start visible and decorated, so they already differ from a blank one before refresh
// fills them.
WindowStateRecord new_record() {
  WindowStateRecord record;
  record.visible = true;
  record.decorated = true;
  return record;
}

}  // namespace

WindowStateTracker::WindowStateTracker(std::filesystem::path file, std::uint32_t flags,
                                       WindowFilter filter)
    : file_(std::move(file)),
      flags_(flags),
      filter_(std::move(filter)),
      table_(load_window_state(file_)) {}

// Null when the filter rejects the label or the table has no record for it, and the callers then
// ignore the event.
WindowStateRecord* WindowStateTracker::tracked_record(const std::string& label) {
  if (!filter_(label)) return nullptr;
  const auto found = table_.find(label);
  return found == table_.end() ? nullptr : &found->second;
}

void WindowStateTracker::window_created(const std::string& label, TrackedWindow& window) {
  if (!filter_(label)) return;
  const auto found = table_.find(label);
  // An absent or blank record is replaced by one taken from the window's current state.
  if (found != table_.end() && !is_blank(found->second)) {
    restore(found->second, window);
    return;
  }
  WindowStateRecord record = new_record();
  refresh(record, window);
  table_.insert_or_assign(label, record);
}

void WindowStateTracker::restore(const WindowStateRecord& record, TrackedWindow& window) const {
  if (has(POSITION)) {
    // For a maximized record the position held before the last move is used. A position off every
    // monitor is not applied, and the window is left where it is.
    const Position position =
        record.maximized ? Position{record.prev_x, record.prev_y} : Position{record.x, record.y};
    if (lies_on_a_monitor(position, window.monitors())) window.set_position(position);
  }
  if (has(SIZE)) window.set_size({record.width, record.height});
  if (has(MAXIMIZED) && record.maximized) window.maximize();
  if (has(FULLSCREEN)) window.set_fullscreen(record.fullscreen);
  if (has(VISIBLE) && record.visible) {
    window.show();
    window.focus();
  }
}

void WindowStateTracker::refresh(WindowStateRecord& record, const TrackedWindow& window) const {
  const bool maximized = window.is_maximized();
  const bool minimized = window.is_minimized();
  if (has(MAXIMIZED)) record.maximized = maximized;
  if (has(FULLSCREEN)) record.fullscreen = window.is_fullscreen();
  if (has(VISIBLE)) record.visible = window.is_visible();
  // Size and position are not read while maximized or minimized, so the record keeps the geometry
  // from before.
  if (maximized || minimized) return;
  if (has(SIZE)) {
    const Size size = window.inner_size();
    // A zero width or height is never recorded.
    if (size.width > 0 && size.height > 0) {
      record.width = size.width;
      record.height = size.height;
    }
  }
  if (has(POSITION)) {
    const Position position = window.outer_position();
    record.x = position.x;
    record.y = position.y;
  }
}

void WindowStateTracker::window_moved(const std::string& label, const TrackedWindow& window,
                                      Position position) {
  WindowStateRecord* record = tracked_record(label);
  // Each move first shifts x and y into prev_x and prev_y, so restore of a maximized record can
  // use the position held before the last move.
  if (record == nullptr || !has(POSITION) || window.is_minimized()) return;
  record->prev_x = record->x;
  record->prev_y = record->y;
  record->x = position.x;
  record->y = position.y;
}

void WindowStateTracker::window_resized(const std::string& label, const TrackedWindow& window,
                                        Size size) {
  WindowStateRecord* record = tracked_record(label);
  // Resizes while maximized or minimized are ignored, so the stored size stays that of the normal
  // window.
  if (record == nullptr || !has(SIZE) || window.is_maximized() || window.is_minimized()) return;
  record->width = size.width;
  record->height = size.height;
}

void WindowStateTracker::window_closing(const std::string& label, const TrackedWindow& window) {
  if (WindowStateRecord* record = tracked_record(label)) refresh(*record, window);
}

void WindowStateTracker::exit(const std::vector<OpenWindow>& open_windows) {
  for (const OpenWindow& open : open_windows) {
    // Windows the filter rejects, or that have no record, are skipped.
    if (WindowStateRecord* record = tracked_record(open.label)) refresh(*record, *open.window);
  }
  save();
}

void WindowStateTracker::save() const {
  // Nothing to report to: the next start reads whatever file is there.
  static_cast<void>(save_window_state(file_, table_));
}

}  // namespace ostrel::components::window_state
