#include <fmt/format.h>

#include "support/fake_shell/fake_shell.hpp"

namespace ostrel::testing {

using shell::Result;

Result<void> FakeWebView::evaluate_script(std::string_view script) {
  // The view's own `error` fails the call before anything is stored, so a failed evaluation leaves
  // no entry in `scripts`.
  if (error) return tl::unexpected(*error);
  scripts.emplace_back(script);
  return {};
}

Result<void> FakeWebView::navigate(const base::Url& url) {
  if (error) return tl::unexpected(*error);
  navigations.push_back(url.href());
  return {};
}

// The view is built without its back link to the window, because no shared_ptr to the window
// exists yet; `create` sets it.
FakeWindow::FakeWindow(shell::WindowSpec window_spec)
    : Window(window_spec.label),
      spec(std::move(window_spec)),
      view(std::make_shared<FakeWebView>(label())),
      current_title(spec.title) {}

std::shared_ptr<FakeWindow> FakeWindow::create(shell::WindowSpec spec) {
  std::shared_ptr<FakeWindow> window(new FakeWindow(std::move(spec)));
  // The back link can only be set here, once the window is owned by a shared_ptr.
  window->view->window_ = window;
  return window;
}

void FakeWindow::emit(const shell::WindowEvent& event) {
  // A listener may add listeners; iterate over a copy.
  const auto listeners = listeners_;
  // Listeners added while this loop runs are not called for this event, only for later ones.
  for (const auto& listener : listeners) listener(*this, event);
}

void FakeWindow::destroy() {
  // The flag is set before the event goes out, so a listener that queries the window already gets
  // WINDOW_CLOSED.
  destroyed = true;
  view->window_.reset();
  emit(shell::WindowDestroyed{});
}

void FakeWindow::add_event_listener(shell::WindowEventListener listener) {
  listeners_.push_back(std::move(listener));
}

Result<void> FakeWindow::record(std::string request) {
  // `destroyed` is checked before `error`, so a destroyed window reports WINDOW_CLOSED even when
  // an error is also set.
  if (destroyed) return tl::unexpected(std::string(shell::WINDOW_CLOSED));
  if (error) return tl::unexpected(*error);
  requests.push_back(std::move(request));
  return {};
}

template <typename T>
Result<T> FakeWindow::answer(T value) const {
  if (destroyed) return tl::unexpected(std::string(shell::WINDOW_CLOSED));
  if (error) return tl::unexpected(*error);
  return value;
}

Result<void> FakeWindow::unminimize() {
  // The field changes before `record` runs, so it changes even when the call then fails.
  // `set_title` is the one action that changes state only on success.
  minimized = false;
  return record("unminimize");
}

Result<void> FakeWindow::show() {
  visible = true;
  return record("show");
}

Result<void> FakeWindow::set_focus() { return record("set_focus"); }

Result<void> FakeWindow::set_title(std::string_view title) {
  auto done = record(fmt::format("set_title {}", title));
  // The title is kept only when the request was recorded. With `error` set, `title()` still
  // returns the old one.
  if (done) current_title = title;
  return done;
}

Result<void> FakeWindow::request_user_attention(shell::UserAttention attention) {
  // Any value other than informational is logged as "user_attention none".
  return record(attention == shell::UserAttention::informational ? "user_attention informational"
                                                                 : "user_attention none");
}

Result<void> FakeWindow::minimize() {
  minimized = true;
  return record("minimize");
}

Result<void> FakeWindow::maximize() {
  maximized = true;
  return record("maximize");
}

Result<void> FakeWindow::unmaximize() {
  maximized = false;
  return record("unmaximize");
}

Result<void> FakeWindow::toggle_maximize() {
  // Each call flips the flag, so two calls in a row leave it as it was.
  maximized = !maximized;
  return record("toggle_maximize");
}

Result<void> FakeWindow::close() { return record("close"); }

Result<void> FakeWindow::start_dragging() { return record("start_dragging"); }

Result<void> FakeWindow::set_position(shell::PhysicalPosition new_position) {
  position = new_position;
  return record(fmt::format("set_position {} {}", new_position.x, new_position.y));
}

Result<void> FakeWindow::set_size(shell::PhysicalSize inner_size) {
  size = inner_size;
  return record(fmt::format("set_size {} {}", inner_size.width, inner_size.height));
}

Result<void> FakeWindow::set_fullscreen(bool on) {
  fullscreen = on;
  // fmt writes a bool as a word, e.g. "set_fullscreen true".
  return record(fmt::format("set_fullscreen {}", on));
}

Result<bool> FakeWindow::is_focused() { return answer(focused); }
Result<bool> FakeWindow::is_fullscreen() { return answer(fullscreen); }
Result<bool> FakeWindow::is_maximized() { return answer(maximized); }
Result<bool> FakeWindow::is_minimized() { return answer(minimized); }
Result<bool> FakeWindow::is_visible() { return answer(visible); }
Result<bool> FakeWindow::is_decorated() { return answer(spec.decorations); }
// These capabilities are fixed at true; only a set error or destruction changes what the caller
// gets.
Result<bool> FakeWindow::is_resizable() { return answer(true); }
Result<bool> FakeWindow::is_maximizable() { return answer(true); }
Result<bool> FakeWindow::is_minimizable() { return answer(true); }
Result<bool> FakeWindow::is_closable() { return answer(true); }
Result<bool> FakeWindow::is_enabled() { return answer(true); }
Result<bool> FakeWindow::is_always_on_top() { return answer(always_on_top); }
Result<std::string> FakeWindow::title() { return answer(current_title); }
Result<shell::PhysicalSize> FakeWindow::inner_size() { return answer(size); }
// Inner and outer sizes are the same value, and so are the two positions below.
Result<shell::PhysicalSize> FakeWindow::outer_size() { return answer(size); }
Result<shell::PhysicalPosition> FakeWindow::inner_position() { return answer(position); }
Result<shell::PhysicalPosition> FakeWindow::outer_position() { return answer(position); }
Result<double> FakeWindow::scale_factor() { return answer(1.0); }

Result<std::optional<shell::Monitor>> FakeWindow::current_monitor() {
  // The first monitor in `monitors` counts as the current one. An empty list gives a successful
  // nullopt, not an error.
  return answer(monitors.empty() ? std::nullopt : std::optional(monitors.front()));
}

// The primary monitor is the same as the current one.
Result<std::optional<shell::Monitor>> FakeWindow::primary_monitor() { return current_monitor(); }

Result<std::vector<shell::Monitor>> FakeWindow::available_monitors() { return answer(monitors); }

Result<shell::Theme> FakeWindow::theme() { return answer(shell::Theme::light); }

Result<shell::NativeWindowHandle> FakeWindow::native_handle() {
  // The fake's own address serves as the handle: it is distinct for each live window, but it is
  // not a native object.
  return answer(static_cast<shell::NativeWindowHandle>(this));
}

}  // namespace ostrel::testing
