#pragma once

#include "components/notification/taskbar_flash.hpp"
// After taskbar_flash.hpp: windows.h makes FLASHW_STOP and FLASHW_TRAY macros.
#include <windows.h>

namespace ostrel::components {

// The FLASHWINFO of a user-attention request on `window`.
FLASHWINFO flash_window_info(HWND window, shell::UserAttention attention);

// Flashes the window's taskbar button for an informational request, stops it for none.
// FlashWindowEx reports the window's previous state, not success, so nothing can fail here.
void request_user_attention(HWND window, shell::UserAttention attention);

}  // namespace ostrel::components
