#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/url/url.hpp"
#include "shell/geometry.hpp"
#include "shell/result.hpp"

namespace ostrel::shell {

class Window;
class WebView;

// The answer of a request to a window or web view whose native window is gone.
inline constexpr std::string_view WINDOW_CLOSED = "the window is closed";

enum class UserAttention { none, informational };
enum class Theme { light, dark };

// The toolkit's own window object (a GtkWindow* on the GTK backend), for dialog parents.
using NativeWindowHandle = void*;

struct WindowMoved {
  PhysicalPosition position;  // outer position
  bool operator==(const WindowMoved&) const = default;
};
struct WindowResized {
  PhysicalSize size;  // inner size
  bool operator==(const WindowResized&) const = default;
};
// Maximised, minimised or full-screen changed; ask the window for the new state.
struct WindowStateChanged {
  bool operator==(const WindowStateChanged&) const = default;
};
// The user or the program asked the window to close; it is still there.
struct WindowCloseRequested {
  bool operator==(const WindowCloseRequested&) const = default;
};
// The native window is gone; every later request answers WINDOW_CLOSED.
struct WindowDestroyed {
  bool operator==(const WindowDestroyed&) const = default;
};

using WindowEvent = std::variant<WindowMoved, WindowResized, WindowStateChanged,
                                 WindowCloseRequested, WindowDestroyed>;
using WindowEventListener = std::function<void(Window& window, const WindowEvent& event)>;

// A top-level window holding one web view. The label is fixed and may be read from any
// thread; everything else belongs to the main thread. A handle outlives its native window:
// requests then answer WINDOW_CLOSED.
class Window {
 public:
  virtual ~Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& label() const { return label_; }

  virtual std::shared_ptr<WebView> webview() = 0;
  virtual void add_event_listener(WindowEventListener listener) = 0;

  virtual Result<void> unminimize() = 0;
  virtual Result<void> show() = 0;
  virtual Result<void> set_focus() = 0;
  virtual Result<void> set_title(std::string_view title) = 0;
  virtual Result<void> request_user_attention(UserAttention attention) = 0;
  virtual Result<void> minimize() = 0;
  virtual Result<void> maximize() = 0;
  virtual Result<void> unmaximize() = 0;
  virtual Result<void> toggle_maximize() = 0;
  virtual Result<void> close() = 0;
  // Starts a window move with the pointer; does nothing unless the primary button is down.
  virtual Result<void> start_dragging() = 0;
  virtual Result<void> set_position(PhysicalPosition position) = 0;
  virtual Result<void> set_size(PhysicalSize inner_size) = 0;
  virtual Result<void> set_fullscreen(bool fullscreen) = 0;

  virtual Result<bool> is_focused() = 0;
  virtual Result<bool> is_fullscreen() = 0;
  virtual Result<bool> is_maximized() = 0;
  virtual Result<bool> is_minimized() = 0;
  virtual Result<bool> is_visible() = 0;
  virtual Result<bool> is_decorated() = 0;
  virtual Result<bool> is_resizable() = 0;
  virtual Result<bool> is_maximizable() = 0;
  virtual Result<bool> is_minimizable() = 0;
  virtual Result<bool> is_closable() = 0;
  virtual Result<bool> is_enabled() = 0;
  virtual Result<bool> is_always_on_top() = 0;
  virtual Result<std::string> title() = 0;
  virtual Result<PhysicalSize> inner_size() = 0;
  virtual Result<PhysicalSize> outer_size() = 0;
  virtual Result<PhysicalPosition> inner_position() = 0;
  virtual Result<PhysicalPosition> outer_position() = 0;
  virtual Result<double> scale_factor() = 0;
  virtual Result<std::optional<Monitor>> current_monitor() = 0;
  virtual Result<std::optional<Monitor>> primary_monitor() = 0;
  virtual Result<std::vector<Monitor>> available_monitors() = 0;
  virtual Result<Theme> theme() = 0;
  virtual Result<NativeWindowHandle> native_handle() = 0;

 protected:
  explicit Window(std::string label) : label_(std::move(label)) {}

 private:
  std::string label_;
};

// The web view of a window; same threading rules as Window.
class WebView {
 public:
  virtual ~WebView() = default;
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  const std::string& label() const { return label_; }

  // Empty once the window is gone.
  virtual std::shared_ptr<Window> window() = 0;
  // Runs the script in the top frame; its value and exceptions are not observed.
  virtual Result<void> evaluate_script(std::string_view script) = 0;
  virtual Result<void> navigate(const base::Url& url) = 0;

 protected:
  explicit WebView(std::string label) : label_(std::move(label)) {}

 private:
  std::string label_;
};

}  // namespace ostrel::shell
