/*
 * Declares the GTK window that owns one shell web view and implements the shell's Window interface
 * over it. The window requests and queries go through native(), which fails with WINDOW_CLOSED
 * once on_destroy has cleared window_. Moves, resizes, state changes and close requests reach
 * listeners through notify, fed by GTK signal trampolines held in signals_.
 */
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <vector>

#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/signal.hpp"
#include "shell/gtk/webview.hpp"
#include "shell/window.hpp"
#include "shell/window_builder.hpp"

namespace ostrel::shell::gtk {

// A GtkWindow holding one WebKitWebView. Main thread.
class GtkShellWindow final : public Window, public std::enable_shared_from_this<GtkShellWindow> {
 public:
  // Not shown yet. The web view comes from the spec's pending new-window request, or is made
  // in the shell's web context.
  static Result<std::shared_ptr<GtkShellWindow>> create(WindowSpec spec, WebKitWebContext* context,
                                                        GdkPixbuf* icon);
  // Disconnects the signals, detaches the web view, and destroys the GtkWindow unless destroy has
  // already cleared it.
  ~GtkShellWindow() override;

  // Stays non-null after the window closes; the web view is then detached, and its own calls fail.
  std::shared_ptr<WebView> webview() override { return webview_; }
  void add_event_listener(WindowEventListener listener) override;

  // Each request maps onto GTK calls on the window; physical positions and sizes are divided by
  // the widget's scale factor first.
  Result<void> unminimize() override;
  Result<void> show() override;
  Result<void> set_focus() override;
  Result<void> set_title(std::string_view title) override;
  Result<void> request_user_attention(UserAttention attention) override;
  Result<void> minimize() override;
  Result<void> maximize() override;
  Result<void> unmaximize() override;
  Result<void> toggle_maximize() override;
  Result<void> close() override;
  Result<void> start_dragging() override;
  Result<void> set_position(PhysicalPosition position) override;
  Result<void> set_size(PhysicalSize inner_size) override;
  Result<void> set_fullscreen(bool fullscreen) override;

  Result<bool> is_focused() override;
  Result<bool> is_fullscreen() override;
  Result<bool> is_maximized() override;
  Result<bool> is_minimized() override;
  Result<bool> is_visible() override;
  Result<bool> is_decorated() override;
  Result<bool> is_resizable() override;
  Result<bool> is_maximizable() override;
  Result<bool> is_minimizable() override;
  Result<bool> is_closable() override;
  Result<bool> is_enabled() override;
  Result<bool> is_always_on_top() override;
  Result<std::string> title() override;
  Result<PhysicalSize> inner_size() override;
  Result<PhysicalSize> outer_size() override;
  Result<PhysicalPosition> inner_position() override;
  Result<PhysicalPosition> outer_position() override;
  Result<double> scale_factor() override;
  Result<std::optional<Monitor>> current_monitor() override;
  Result<std::optional<Monitor>> primary_monitor() override;
  Result<std::vector<Monitor>> available_monitors() override;
  Result<Theme> theme() override;
  Result<NativeWindowHandle> native_handle() override;

 private:
  GtkShellWindow(std::string label, GtkWindow* window, bool decorated);

  Result<GtkWindow*> native() const;
  bool has_state(GdkWindowState state) const;
  // Runs a copy of the listener list while holding self alive.
  void notify(const WindowEvent& event);

  // on_configure reads the new geometry in a high-priority idle callback that holds a weak_ptr,
  // and it notifies only values that changed.
  static gboolean on_configure(GtkWidget* widget, GdkEventConfigure* event, GtkShellWindow* self);
  static gboolean on_window_state(GtkWidget* widget, GdkEventWindowState* event,
                                  GtkShellWindow* self);
  static gboolean on_delete(GtkWidget* widget, GdkEvent* event, GtkShellWindow* self);
  // Clears window_ before sending WindowDestroyed, so listeners already see the window as closed.
  static void on_destroy(GtkWidget* widget, GtkShellWindow* self);

  GObjectPtr<GtkWindow> window_;
  std::shared_ptr<GtkShellWebView> webview_;
  // The spec's decorations choice; outer_size reports the inner size when it is false.
  bool decorated_;
  std::vector<WindowEventListener> listeners_;
  // Last values sent to listeners; they start empty, so the first successful read after a
  // configure event always notifies.
  std::optional<PhysicalPosition> last_position_;
  std::optional<PhysicalSize> last_size_;
  // Cleared before teardown so no trampoline runs with a dangling self.
  std::vector<SignalConnection> signals_;
};

}  // namespace ostrel::shell::gtk
