#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/app.hpp"
#include "shell/platform.hpp"
#include "shell/runtime.hpp"
#include "shell/window.hpp"
#include "shell/window_builder.hpp"

namespace ostrel::testing {

class FakeWindow;

// A web view that records what it is asked; `error` makes every request fail with it.
class FakeWebView final : public shell::WebView {
 public:
  explicit FakeWebView(std::string label) : WebView(std::move(label)) {}

  std::shared_ptr<shell::Window> window() override { return window_.lock(); }
  shell::Result<void> evaluate_script(std::string_view script) override;
  shell::Result<void> navigate(const base::Url& url) override;

  std::vector<std::string> scripts;      // evaluated, in order
  std::vector<std::string> navigations;  // hrefs, in order
  std::optional<std::string> error;

 private:
  friend class FakeWindow;
  std::weak_ptr<shell::Window> window_;
};

// A window that records every request as a short text ("show", "set_title Ostrel",
// "user_attention informational", ...) and answers queries from its public fields.
// `error` makes every request and query fail with it. close() only records the request;
// destroy() is the native window going away.
class FakeWindow final : public shell::Window, public std::enable_shared_from_this<FakeWindow> {
 public:
  static std::shared_ptr<FakeWindow> create(shell::WindowSpec spec);

  // Reports an event to the listeners, as the toolkit would.
  void emit(const shell::WindowEvent& event);
  // The native window goes away: listeners hear WindowDestroyed, requests fail afterwards.
  void destroy();

  shell::WindowSpec spec;
  std::shared_ptr<FakeWebView> view;
  std::vector<std::string> requests;
  std::optional<std::string> error;
  bool destroyed = false;
  bool focused = false;
  bool visible = false;
  bool maximized = false;
  bool minimized = false;
  bool fullscreen = false;
  bool always_on_top = false;
  std::string current_title;
  shell::PhysicalSize size;
  shell::PhysicalPosition position;
  std::vector<shell::Monitor> monitors;

  std::shared_ptr<shell::WebView> webview() override { return view; }
  void add_event_listener(shell::WindowEventListener listener) override;

  shell::Result<void> unminimize() override;
  shell::Result<void> show() override;
  shell::Result<void> set_focus() override;
  shell::Result<void> set_title(std::string_view title) override;
  shell::Result<void> request_user_attention(shell::UserAttention attention) override;
  shell::Result<void> minimize() override;
  shell::Result<void> maximize() override;
  shell::Result<void> unmaximize() override;
  shell::Result<void> toggle_maximize() override;
  shell::Result<void> close() override;
  shell::Result<void> start_dragging() override;
  shell::Result<void> set_position(shell::PhysicalPosition position) override;
  shell::Result<void> set_size(shell::PhysicalSize inner_size) override;
  shell::Result<void> set_fullscreen(bool on) override;

  shell::Result<bool> is_focused() override;
  shell::Result<bool> is_fullscreen() override;
  shell::Result<bool> is_maximized() override;
  shell::Result<bool> is_minimized() override;
  shell::Result<bool> is_visible() override;
  shell::Result<bool> is_decorated() override;
  shell::Result<bool> is_resizable() override;
  shell::Result<bool> is_maximizable() override;
  shell::Result<bool> is_minimizable() override;
  shell::Result<bool> is_closable() override;
  shell::Result<bool> is_enabled() override;
  shell::Result<bool> is_always_on_top() override;
  shell::Result<std::string> title() override;
  shell::Result<shell::PhysicalSize> inner_size() override;
  shell::Result<shell::PhysicalSize> outer_size() override;
  shell::Result<shell::PhysicalPosition> inner_position() override;
  shell::Result<shell::PhysicalPosition> outer_position() override;
  shell::Result<double> scale_factor() override;
  shell::Result<std::optional<shell::Monitor>> current_monitor() override;
  shell::Result<std::optional<shell::Monitor>> primary_monitor() override;
  shell::Result<std::vector<shell::Monitor>> available_monitors() override;
  shell::Result<shell::Theme> theme() override;
  shell::Result<shell::NativeWindowHandle> native_handle() override;

 private:
  explicit FakeWindow(shell::WindowSpec window_spec);
  shell::Result<void> record(std::string request);
  template <typename T>
  shell::Result<T> answer(T value) const;

  std::vector<shell::WindowEventListener> listeners_;
};

// A run time whose tasks run only when the test pumps them, on the test's thread, against a
// clock that moves only when the test advances it.
class ManualRuntime final : public shell::Runtime {
 public:
  void spawn(shell::Task task) override;
  void run_after(std::chrono::milliseconds delay, shell::Task task) override;

  // Runs the spawned tasks, and the ones they spawn, until none is left; returns how many ran.
  std::size_t run_ready();
  // Moves the clock on, running every timer that falls due on the way, in deadline order.
  void advance(std::chrono::milliseconds duration);
  std::chrono::milliseconds now() const;
  // Lets go of every task not run yet, as a run time that stopped does.
  void drop_pending();

 private:
  mutable std::mutex mutex_;
  std::deque<shell::Task> ready_;
  std::multimap<std::chrono::milliseconds, shell::Task> timers_;
  std::chrono::milliseconds now_{0};
};

// A platform without a toolkit. run() calls on_ready and then the posted tasks, on the calling
// thread, until quit() or until nothing is left to run.
class FakePlatform final : public shell::Platform {
 public:
  shell::Result<void> start(const shell::ShellContext& context, shell::AppHandle app) override;
  shell::Result<std::shared_ptr<shell::Window>> create_window(shell::WindowSpec spec) override;
  void run(std::function<void()> on_ready, std::function<void()> on_exit_request,
           std::function<void(std::string_view display)> on_display_lost) override;
  void quit() override;
  void post(shell::Task task) override;
  shell::Runtime& runtime() override { return runtime_; }
  std::string page_script() const override { return script; }
  void deliver_event(std::string_view event, const std::string& payload) override;

  // Runs the posted tasks, and the ones they post, until none is left.
  std::size_t run_posted();
  // As the system asking the process to end, while run() runs.
  void request_exit();
  // As the connection to the display breaking, while run() runs: the process ends as the GTK
  // backend ends it.
  [[noreturn]] void lose_display(std::string_view display);
  // Lets go of every task posted or spawned and not run yet, as an ended loop does; a test
  // calls it at its end, because a pending task that holds the application would otherwise
  // keep the application, and with it this platform, alive.
  void drop_pending();

  ManualRuntime& manual_runtime() { return runtime_; }

  std::string script;
  std::optional<std::string> start_error;
  // When set, start() adds "platform start" to it; it outlives the platform, which the
  // application owns.
  std::vector<std::string>* journal = nullptr;
  std::optional<std::string> window_error;  // the next create_window fails with it
  bool started = false;
  bool quit_called = false;
  std::vector<std::shared_ptr<FakeWindow>> created;
  std::vector<std::pair<std::string, std::string>> delivered;  // event, payload

 private:
  ManualRuntime runtime_;
  std::function<void()> on_exit_request_;
  std::function<void(std::string_view display)> on_display_lost_;
  std::mutex mutex_;
  std::deque<shell::Task> posted_;
};

// An application built on a FakePlatform, and that platform, which the application owns.
struct FakeApp {
  shell::AppHandle app;
  FakePlatform* platform;
};
// Throws when the build fails.
FakeApp build_fake_app(shell::Builder builder = {}, std::string identifier = "com.ostrel.app");

}  // namespace ostrel::testing
