/*
 * Checks the FLASHWINFO that flash_window_info builds for each attention level, and that
 * request_user_attention can be called on a real, visible top-level window. RealWindow owns a
 * plain STATIC window for the length of one test.
 */
#include "components/notification/win32/flash_window.hpp"

#include <gtest/gtest.h>

namespace ostrel::components {
namespace {

// Copying is deleted, so DestroyWindow runs exactly once for the one handle.
class RealWindow {
 public:
  RealWindow()
      : window_(::CreateWindowExW(0, L"STATIC", L"Ostrel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                  200, 100, nullptr, nullptr, ::GetModuleHandleW(nullptr),
                                  nullptr)) {}
  ~RealWindow() { ::DestroyWindow(window_); }
  RealWindow(const RealWindow&) = delete;
  RealWindow& operator=(const RealWindow&) = delete;
  HWND get() const { return window_; }

 private:
  HWND window_;
};

TEST(FlashWindow, AnInformationalRequestFlashesTheTaskbarButtonFourTimes) {
  const RealWindow window;
  ASSERT_NE(window.get(), nullptr);
  const FLASHWINFO info = flash_window_info(window.get(), shell::UserAttention::informational);
  // 32 is sizeof(FLASHWINFO) in a 64-bit build, where the 8-byte HWND pads the 4-byte cbSize. The
  // next line keeps the two checks consistent.
  EXPECT_EQ(info.cbSize, 32u);
  EXPECT_EQ(info.cbSize, sizeof(FLASHWINFO));
  EXPECT_EQ(info.hwnd, window.get());
  // FLASHW_TRAY alone flashes only the taskbar button, not the caption. A zero timeout uses the
  // default blink rate.
  EXPECT_EQ(info.dwFlags, static_cast<DWORD>(FLASHW_TRAY));
  EXPECT_EQ(info.uCount, 4u);
  EXPECT_EQ(info.dwTimeout, 0u);
}

TEST(FlashWindow, NoAttentionStopsTheFlash) {
  const RealWindow window;
  const FLASHWINFO info = flash_window_info(window.get(), shell::UserAttention::none);
  EXPECT_EQ(info.cbSize, sizeof(FLASHWINFO));
  // FLASHW_STOP with a zero count ends any flash started earlier.
  EXPECT_EQ(info.dwFlags, static_cast<DWORD>(FLASHW_STOP));
  EXPECT_EQ(info.uCount, 0u);
  EXPECT_EQ(info.dwTimeout, 0u);
}

// The effect is not visible without a taskbar; the calls must leave the window as it was.
TEST(FlashWindow, RequestsReachARealWindow) {
  const RealWindow window;
  request_user_attention(window.get(), shell::UserAttention::informational);
  // Informational then none starts a flash and then stops it on the same window.
  request_user_attention(window.get(), shell::UserAttention::none);
  EXPECT_TRUE(::IsWindow(window.get()));
  EXPECT_TRUE(::IsWindowVisible(window.get()));
}

}  // namespace
}  // namespace ostrel::components
