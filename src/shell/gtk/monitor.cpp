/*
 * Turns GDK monitors into the shell's Monitor values, multiplying GDK's logical geometry by each
 * monitor's integer scale factor so that position and size come out in physical pixels.
 */
#include "shell/gtk/monitor.hpp"

namespace ostrel::shell::gtk {

Monitor describe_monitor(GdkMonitor* monitor) {
  GdkRectangle area{};
  gdk_monitor_get_geometry(monitor, &area);
  const int scale = gdk_monitor_get_scale_factor(monitor);
  Monitor described;
  // The model can be null, and then the name keeps its default.
  if (const char* model = gdk_monitor_get_model(monitor)) described.name = model;
  // For example, a 1280x800 area at (1280, 0) with scale 2 becomes 2560x1600 at (2560, 0).
  described.position = {area.x * scale, area.y * scale};
  described.size = {static_cast<std::uint32_t>(area.width * scale),
                    static_cast<std::uint32_t>(area.height * scale)};
  described.scale_factor = scale;
  return described;
}

std::vector<Monitor> all_monitors(GdkDisplay* display) {
  std::vector<Monitor> monitors;
  const int count = gdk_display_get_n_monitors(display);
  monitors.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    monitors.push_back(describe_monitor(gdk_display_get_monitor(display, i)));
  }
  return monitors;
}

std::optional<Monitor> primary_monitor(GdkDisplay* display) {
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  // Returns empty when the display names no primary monitor.
  if (primary == nullptr) return std::nullopt;
  return describe_monitor(primary);
}

}  // namespace ostrel::shell::gtk
