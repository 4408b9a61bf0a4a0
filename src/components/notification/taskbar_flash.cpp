/*
 * Maps a user-attention level to taskbar flash settings. An informational request flashes the
 * button TRAY_FLASH_COUNT times; none, or any unlisted value, stops flashing.
 */
#include "components/notification/taskbar_flash.hpp"

namespace ostrel::components {

TaskbarFlash taskbar_flash(shell::UserAttention attention) {
  switch (attention) {
    case shell::UserAttention::informational:
      return {.flags = FLASHW_TRAY, .count = TRAY_FLASH_COUNT};
    case shell::UserAttention::none:
      break;
  }
  return {.flags = FLASHW_STOP, .count = 0};
}

}  // namespace ostrel::components
