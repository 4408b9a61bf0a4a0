#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <vector>

#include "shell/geometry.hpp"

namespace ostrel::shell::gtk {

// A monitor's area in physical pixels.
Monitor describe_monitor(GdkMonitor* monitor);
std::vector<Monitor> all_monitors(GdkDisplay* display);
std::optional<Monitor> primary_monitor(GdkDisplay* display);

}  // namespace ostrel::shell::gtk
