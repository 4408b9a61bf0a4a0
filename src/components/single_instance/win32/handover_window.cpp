/*
 * Creates and owns the hidden window that receives hand-overs. create registers a class whose
 * procedure is handover_window_procedure, then creates the window with a heap-held receiver's
 * address as its creation parameter. The procedure stores that address in the window's user data
 * on WM_NCCREATE, and each later WM_COPYDATA reads it back, decodes the payload and calls the
 * receiver. The destructor tears down in reverse, window before class, and the receiver outlives
 * both.
 */
#include "components/single_instance/win32/handover_window.hpp"

#include <cstdint>
#include <exception>
#include <limits>
#include <string_view>
#include <utility>

#include "base/win32/system_error.hpp"

namespace ostrel::components::single_instance {
namespace {

using Receiver = HandoverWindow::Receiver;

// Window creation can fail without saying why, e.g. where no display driver is loaded.
constexpr std::string_view NO_WINDOW = "the hand-over window could not be created";

HINSTANCE this_module() { return ::GetModuleHandleW(nullptr); }

// Only a payload that decode_handover_payload accepts for its kind reaches the receiver; anything
// else is dropped silently. A null lpData is read as an empty payload, whatever cbData says.
void deliver(const Receiver& receiver, const COPYDATASTRUCT& data) {
  // A kind wider than 32 bits is none of ours, whatever its low bits say.
  if (data.dwData > std::numeric_limits<std::uint32_t>::max()) return;
  const std::string_view payload =
      data.lpData == nullptr ? std::string_view{}
                             : std::string_view(static_cast<const char*>(data.lpData), data.cbData);
  auto start = decode_handover_payload(static_cast<std::uint32_t>(data.dwData), payload);
  if (start) receiver(std::move(*start));
}

LRESULT CALLBACK handover_window_procedure(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
  // This message arrives while CreateWindowExW runs, before it returns, so the receiver is in
  // place before any WM_COPYDATA can come. It still falls through to DefWindowProcW, whose result
  // lets creation continue.
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  } else if (message == WM_COPYDATA) {
    const auto* receiver =
        reinterpret_cast<const Receiver*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (receiver != nullptr && lparam != 0) {
      try {
        deliver(*receiver, *reinterpret_cast<const COPYDATASTRUCT*>(lparam));
      } catch (const std::exception&) {
        // Nothing may unwind through the system's message dispatch; the start is dropped.
      }
    }
    // The same answer is given whether the start was delivered or dropped, or the receiver was
    // missing, so the sender cannot tell these apart.
    return HANDOVER_ANSWERED;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

tl::expected<HandoverWindow, std::string> HandoverWindow::create(const HandoverObjects& objects,
                                                                 Receiver receiver) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = handover_window_procedure;
  window_class.hInstance = this_module();
  window_class.lpszClassName = objects.window_class.c_str();
  // Registration fails when the class is already registered in this process, for example by a
  // second live HandoverWindow built from the same objects.
  if (::RegisterClassExW(&window_class) == 0) return tl::unexpected(base::win32::last_error_text());

  auto owned_receiver = std::make_unique<Receiver>(std::move(receiver));
  HWND window = ::CreateWindowExW(HANDOVER_WINDOW_EX_STYLE, objects.window_class.c_str(),
                                  objects.window_name.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr,
                                  nullptr, this_module(), owned_receiver.get());
  // CreateWindowExW can fail without setting a last error. The class is unregistered here because
  // no HandoverWindow will exist to do it.
  if (window == nullptr) {
    const DWORD code = ::GetLastError();
    const std::string error =
        code == ERROR_SUCCESS ? std::string(NO_WINDOW) : base::win32::system_error_text(code);
    ::UnregisterClassW(objects.window_class.c_str(), this_module());
    return tl::unexpected(error);
  }
  ::SetWindowLongPtrW(window, GWL_STYLE, HANDOVER_WINDOW_STYLE);
  return HandoverWindow(objects.window_class, std::move(owned_receiver), window);
}

HandoverWindow::HandoverWindow(std::wstring window_class, std::unique_ptr<Receiver> receiver,
                               HWND window)
    : window_class_(std::move(window_class)), receiver_(std::move(receiver)), window_(window) {}

HandoverWindow::HandoverWindow(HandoverWindow&& other) noexcept
    : window_class_(std::move(other.window_class_)),
      receiver_(std::move(other.receiver_)),
      window_(std::exchange(other.window_, nullptr)) {}

// A moved-from object has a null window and releases nothing. A class can be unregistered only
// once its windows are gone, and receiver_ is freed only after this body, so the procedure never
// reads a freed receiver.
HandoverWindow::~HandoverWindow() {
  if (window_ == nullptr) return;
  ::DestroyWindow(window_);
  ::UnregisterClassW(window_class_.c_str(), this_module());
}

}  // namespace ostrel::components::single_instance
