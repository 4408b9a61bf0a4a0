#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace ostrel::components::window_state {

// Which window properties are saved and restored; combine with `|`. Windows keep the
// decorations they were built with: DECORATIONS is part of the bit set, but nothing here
// reads or applies it.
enum StateFlag : std::uint32_t {
  SIZE = 1,
  POSITION = 2,
  MAXIMIZED = 4,
  VISIBLE = 8,
  DECORATIONS = 16,
  FULLSCREEN = 32,
};

struct WindowStateRecord {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t prev_x = 0;
  std::int32_t prev_y = 0;
  bool maximized = false;
  bool visible = false;
  bool decorated = false;
  bool fullscreen = false;

  bool operator==(const WindowStateRecord&) const = default;
};

// Window label to its saved state.
using WindowStateTable = std::map<std::string, WindowStateRecord>;

}  // namespace ostrel::components::window_state
