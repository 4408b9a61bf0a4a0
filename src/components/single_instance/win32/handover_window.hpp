#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <tl/expected.hpp>

#include "components/single_instance/handover_message.hpp"
#include "components/single_instance/win32/handover_objects.hpp"

namespace ostrel::components::single_instance {

// Extended styles and styles of the hand-over window: layered without layer attributes, it is
// never drawn, takes no input and has no taskbar button.
inline constexpr DWORD HANDOVER_WINDOW_EX_STYLE =
    WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW;
inline constexpr DWORD HANDOVER_WINDOW_STYLE = WS_POPUP | WS_VISIBLE;
// What the window answers to every WM_COPYDATA.
inline constexpr LRESULT HANDOVER_ANSWERED = 1;

// The running instance's hidden window that later starts send WM_COPYDATA to. It hears them
// while the thread that created it dispatches messages, and calls the receiver there, once
// per message of a known kind. Created, used and destroyed on that one thread.
class HandoverWindow {
 public:
  using Receiver = std::function<void(SecondStart start)>;

  // Registers the window class and creates the window. Errors are system error texts.
  static tl::expected<HandoverWindow, std::string> create(const HandoverObjects& objects,
                                                          Receiver receiver);

  HandoverWindow(HandoverWindow&& other) noexcept;
  HandoverWindow& operator=(HandoverWindow&&) = delete;
  HandoverWindow(const HandoverWindow&) = delete;
  HandoverWindow& operator=(const HandoverWindow&) = delete;
  // Destroys the window, then unregisters its class.
  ~HandoverWindow();

  HWND get() const noexcept { return window_; }

 private:
  HandoverWindow(std::wstring window_class, std::unique_ptr<Receiver> receiver, HWND window);

  std::wstring window_class_;
  // The window procedure reaches it through the window's user data, so its address must not
  // change when this object moves.
  std::unique_ptr<Receiver> receiver_;
  HWND window_ = nullptr;
};

}  // namespace ostrel::components::single_instance
