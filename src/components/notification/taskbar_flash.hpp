#pragma once

#include <cstdint>

#include "shell/window.hpp"

namespace ostrel::components {

// FLASHWINFO flags.
inline constexpr std::uint32_t FLASHW_STOP = 0;
inline constexpr std::uint32_t FLASHW_TRAY = 2;
// sizeof(FLASHWINFO) on 64-bit Windows.
inline constexpr std::uint32_t FLASHWINFO_SIZE = 32;
inline constexpr std::uint32_t TRAY_FLASH_COUNT = 4;

// The FLASHWINFO that FlashWindowEx gets for a user-attention request on Windows; the window
// handle is the window's own.
struct TaskbarFlash {
  std::uint32_t cb_size = FLASHWINFO_SIZE;
  std::uint32_t flags = FLASHW_STOP;
  std::uint32_t count = 0;
  // 0: the system's cursor blink rate.
  std::uint32_t timeout = 0;
  bool operator==(const TaskbarFlash&) const = default;
};

TaskbarFlash taskbar_flash(shell::UserAttention attention);

}  // namespace ostrel::components
