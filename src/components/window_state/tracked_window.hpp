#pragma once

#include <cstdint>
#include <vector>

namespace ostrel::components::window_state {

struct Position {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct Size {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct MonitorArea {
  Position origin;
  Size size;
};

// What window-state persistence needs of a window: positions are the outer top-left corner in
// screen pixels, sizes the inner size in physical pixels.
class TrackedWindow {
 public:
  virtual ~TrackedWindow() = default;

  virtual Position outer_position() const = 0;
  virtual Size inner_size() const = 0;
  virtual bool is_maximized() const = 0;
  virtual bool is_minimized() const = 0;
  virtual bool is_fullscreen() const = 0;
  virtual bool is_visible() const = 0;
  virtual std::vector<MonitorArea> monitors() const = 0;

  virtual void set_position(Position position) = 0;
  virtual void set_size(Size size) = 0;
  virtual void maximize() = 0;
  virtual void set_fullscreen(bool fullscreen) = 0;
  virtual void show() = 0;
  virtual void focus() = 0;
};

}  // namespace ostrel::components::window_state
