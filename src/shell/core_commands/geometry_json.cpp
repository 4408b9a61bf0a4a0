/*
 * Turns window geometry, monitors and the theme into the JSON objects pages receive; a monitor
 * nests the size and position converters, so its area reads like any window size.
 */
#include "shell/core_commands/geometry_json.hpp"

namespace ostrel::shell {

base::Json to_json(PhysicalSize size) {
  return base::Json{{"width", size.width}, {"height", size.height}};
}

base::Json to_json(PhysicalPosition position) {
  return base::Json{{"x", position.x}, {"y", position.y}};
}

base::Json to_json(const Monitor& monitor) {
  // A monitor without a name gives JSON null rather than leaving the member out.
  return base::Json{{"name", monitor.name ? base::Json(*monitor.name) : base::Json(nullptr)},
                    {"position", to_json(monitor.position)},
                    {"size", to_json(monitor.size)},
                    {"scaleFactor", monitor.scale_factor}};
}

base::Json to_json(Theme theme) { return theme == Theme::dark ? "dark" : "light"; }

}  // namespace ostrel::shell
