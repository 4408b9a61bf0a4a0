/*
 * Copies the platform-neutral TaskbarFlash into a Win32 FLASHWINFO for the given window and passes
 * it to FlashWindowEx.
 */
#include "components/notification/win32/flash_window.hpp"

namespace ostrel::components {

// Checks the hard-coded size against the real structure on this build.
static_assert(FLASHWINFO_SIZE == sizeof(FLASHWINFO));

FLASHWINFO flash_window_info(HWND window, shell::UserAttention attention) {
  const TaskbarFlash flash = taskbar_flash(attention);
  FLASHWINFO info{};
  info.cbSize = flash.cb_size;
  info.hwnd = window;
  info.dwFlags = flash.flags;
  info.uCount = flash.count;
  info.dwTimeout = flash.timeout;
  return info;
}

void request_user_attention(HWND window, shell::UserAttention attention) {
  FLASHWINFO info = flash_window_info(window, attention);
  ::FlashWindowEx(&info);
}

}  // namespace ostrel::components
