/*
 * Implements GtkShellWindow's requests and queries against GTK 3 and GDK. Each one goes through
 * native(), which yields the GtkWindow or WINDOW_CLOSED after destroy, and maps or chains on that
 * Result, so a closed window turns every call into an error without touching GTK. Positions and
 * sizes cross between the shell's physical pixels and GTK's logical ones by the widget's integer
 * scale factor. Reads that need the GDK window fall back or answer false before the window is
 * realized.
 */
#include <gdk/gdkx.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "shell/gtk/monitor.hpp"
#include "shell/gtk/window.hpp"

namespace ostrel::shell::gtk {
namespace {

// Rounds half away from zero: at scale 2, physical 101 gives 50.5, which becomes 51, and -3 gives
// -1.5, which becomes -2.
int logical(std::int32_t physical, int scale) {
  return static_cast<int>(std::lround(double(physical) / scale));
}

// Negative sizes clamp to 0 before scaling; width 640 at scale 2 gives 1280.
PhysicalSize physical_size(int width, int height, int scale) {
  return {static_cast<std::uint32_t>(std::max(width, 0) * scale),
          static_cast<std::uint32_t>(std::max(height, 0) * scale)};
}

// A timestamp the window manager accepts as recent, so that focus is not refused as stolen.
guint32 current_time(GtkWindow* window) {
  // Only a realized X11 window can ask the server; other backends, or an unrealized window, get
  // GDK_CURRENT_TIME.
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  if (gdk_window != nullptr && GDK_IS_X11_WINDOW(gdk_window)) {
    return gdk_x11_get_server_time(gdk_window);
  }
  return GDK_CURRENT_TIME;
}

// Lowercases a copy, so "Theme-Dark" and "Theme:DARK" match while "Darkly" does not.
bool ends_with_dark(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name.ends_with("-dark") || name.ends_with(":dark");
}

}  // namespace

// False when the widget has no GDK window yet, that is, before it is realized.
bool GtkShellWindow::has_state(GdkWindowState state) const {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_.get()));
  return gdk_window != nullptr && (gdk_window_get_state(gdk_window) & state) != 0;
}

Result<void> GtkShellWindow::unminimize() {
  return native().map([](GtkWindow* window) { gtk_window_deiconify(window); });
}

Result<void> GtkShellWindow::show() {
  return native().map([](GtkWindow* window) { gtk_widget_show(GTK_WIDGET(window)); });
}

Result<void> GtkShellWindow::set_focus() {
  return native().map(
      [](GtkWindow* window) { gtk_window_present_with_time(window, current_time(window)); });
}

// Copied into a std::string because a string_view need not be null-terminated.
Result<void> GtkShellWindow::set_title(std::string_view title) {
  return native().map(
      [&](GtkWindow* window) { gtk_window_set_title(window, std::string(title).c_str()); });
}

// Only the informational level sets the urgency hint; any other value clears it.
Result<void> GtkShellWindow::request_user_attention(UserAttention attention) {
  return native().map([&](GtkWindow* window) {
    gtk_window_set_urgency_hint(window, attention == UserAttention::informational);
  });
}

Result<void> GtkShellWindow::minimize() {
  return native().map([](GtkWindow* window) { gtk_window_iconify(window); });
}

Result<void> GtkShellWindow::maximize() {
  return native().map([](GtkWindow* window) { gtk_window_maximize(window); });
}

Result<void> GtkShellWindow::unmaximize() {
  return native().map([](GtkWindow* window) { gtk_window_unmaximize(window); });
}

// Chooses by the state at call time: a maximized window is restored, any other window is
// maximized.
Result<void> GtkShellWindow::toggle_maximize() {
  return native().map([](GtkWindow* window) {
    if (gtk_window_is_maximized(window)) {
      gtk_window_unmaximize(window);
    } else {
      gtk_window_maximize(window);
    }
  });
}

// Behaves like the user's close: delete-event fires, so on_delete notifies WindowCloseRequested
// before GTK destroys the window.
Result<void> GtkShellWindow::close() {
  return native().map([](GtkWindow* window) { gtk_window_close(window); });
}

Result<void> GtkShellWindow::start_dragging() {
  return native().map([](GtkWindow* window) {
    // Before realization there is nothing to drag, and the call still succeeds.
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
    if (gdk_window == nullptr) return;
    GdkDevice* pointer =
        gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(gdk_window)));
    GdkModifierType buttons{};
    gdk_device_get_state(pointer, gdk_window, nullptr, &buttons);
    // Once the button is up, a move would stick to the pointer until the next click.
    if ((buttons & GDK_BUTTON1_MASK) == 0) return;
    gint x = 0;
    gint y = 0;
    // Screen coordinates of the pointer, which begin_move_drag takes for button 1, the button
    // checked above.
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(window, 1, x, y, GDK_CURRENT_TIME);
  });
}

// At scale 2, physical (300, 201) moves the window to logical (150, 101).
Result<void> GtkShellWindow::set_position(PhysicalPosition position) {
  return native().map([&](GtkWindow* window) {
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
    gtk_window_move(window, logical(position.x, scale), logical(position.y, scale));
  });
}

// Each side is floored at 1 because gtk_window_resize takes only positive sizes; physical 0 gives
// 1, and physical 1 at scale 2 gives 0.5, which rounds to 1.
Result<void> GtkShellWindow::set_size(PhysicalSize inner_size) {
  return native().map([&](GtkWindow* window) {
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
    gtk_window_resize(window, std::max(1, logical(std::int32_t(inner_size.width), scale)),
                      std::max(1, logical(std::int32_t(inner_size.height), scale)));
  });
}

Result<void> GtkShellWindow::set_fullscreen(bool fullscreen) {
  return native().map([&](GtkWindow* window) {
    if (fullscreen) {
      gtk_window_fullscreen(window);
    } else {
      gtk_window_unfullscreen(window);
    }
  });
}

Result<bool> GtkShellWindow::is_focused() {
  return native().map([](GtkWindow* window) { return gtk_window_is_active(window) != FALSE; });
}

Result<bool> GtkShellWindow::is_fullscreen() {
  return native().map([&](GtkWindow*) { return has_state(GDK_WINDOW_STATE_FULLSCREEN); });
}

Result<bool> GtkShellWindow::is_maximized() {
  return native().map([&](GtkWindow*) { return has_state(GDK_WINDOW_STATE_MAXIMIZED); });
}

Result<bool> GtkShellWindow::is_minimized() {
  return native().map([&](GtkWindow*) { return has_state(GDK_WINDOW_STATE_ICONIFIED); });
}

Result<bool> GtkShellWindow::is_visible() {
  return native().map(
      [](GtkWindow* window) { return gtk_widget_is_visible(GTK_WIDGET(window)) != FALSE; });
}

// Reports the spec's choice, not what the window manager draws.
Result<bool> GtkShellWindow::is_decorated() {
  return native().map([&](GtkWindow*) { return decorated_; });
}

Result<bool> GtkShellWindow::is_resizable() {
  return native().map([](GtkWindow* window) { return gtk_window_get_resizable(window) != FALSE; });
}

// GTK maximises only windows the user may resize.
Result<bool> GtkShellWindow::is_maximizable() { return is_resizable(); }

// GTK 3 has no way to keep a toplevel from being minimised.
Result<bool> GtkShellWindow::is_minimizable() {
  // Still goes through native, so a closed window reports an error rather than true.
  return native().map([](GtkWindow*) { return true; });
}

Result<bool> GtkShellWindow::is_closable() {
  return native().map([](GtkWindow* window) { return gtk_window_get_deletable(window) != FALSE; });
}

Result<bool> GtkShellWindow::is_enabled() {
  return native().map(
      [](GtkWindow* window) { return gtk_widget_is_sensitive(GTK_WIDGET(window)) != FALSE; });
}

Result<bool> GtkShellWindow::is_always_on_top() {
  return native().map([&](GtkWindow*) { return has_state(GDK_WINDOW_STATE_ABOVE); });
}

Result<std::string> GtkShellWindow::title() {
  return native().map([](GtkWindow* window) {
    const char* title = gtk_window_get_title(window);
    return std::string(title != nullptr ? title : "");
  });
}

// GTK's logical size scaled up: 800x600 at scale 2 is 1600x1200.
Result<PhysicalSize> GtkShellWindow::inner_size() {
  return native().map([](GtkWindow* window) {
    int width = 0;
    int height = 0;
    gtk_window_get_size(window, &width, &height);
    return physical_size(width, height, gtk_widget_get_scale_factor(GTK_WIDGET(window)));
  });
}

// A decorated window measures the window manager's frame once it is realized; otherwise the inner
// size stands in.
Result<PhysicalSize> GtkShellWindow::outer_size() {
  if (!decorated_) return inner_size();
  return native().and_then([&](GtkWindow* window) -> Result<PhysicalSize> {
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
    if (gdk_window == nullptr) return inner_size();
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gdk_window, &frame);
    return physical_size(frame.width, frame.height, gdk_window_get_scale_factor(gdk_window));
  });
}

// Adds the web view's offset inside the toplevel to the GDK window's screen origin, then scales:
// origin (10, 20) with offset (0, 30) at scale 2 gives (20, 100).
Result<PhysicalPosition> GtkShellWindow::inner_position() {
  return native().and_then([&](GtkWindow* window) -> Result<PhysicalPosition> {
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
    // Before realization the outer position stands in.
    if (gdk_window == nullptr) return outer_position();
    int x = 0;
    int y = 0;
    int dx = 0;
    int dy = 0;
    gdk_window_get_origin(gdk_window, &x, &y);
    gtk_widget_translate_coordinates(GTK_WIDGET(webview_->native()), GTK_WIDGET(window), 0, 0, &dx,
                                     &dy);
    const int scale = gdk_window_get_scale_factor(gdk_window);
    return PhysicalPosition{(x + dx) * scale, (y + dy) * scale};
  });
}

// The toplevel position GTK reports, scaled up: (100, 50) at scale 2 is (200, 100).
Result<PhysicalPosition> GtkShellWindow::outer_position() {
  return native().map([](GtkWindow* window) {
    int x = 0;
    int y = 0;
    gtk_window_get_position(window, &x, &y);
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
    return PhysicalPosition{x * scale, y * scale};
  });
}

Result<double> GtkShellWindow::scale_factor() {
  return native().map(
      [](GtkWindow* window) { return double(gtk_widget_get_scale_factor(GTK_WIDGET(window))); });
}

// Empty when the window is not realized or GDK finds no monitor for it.
Result<std::optional<Monitor>> GtkShellWindow::current_monitor() {
  return native().map([](GtkWindow* window) -> std::optional<Monitor> {
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
    if (gdk_window == nullptr) return std::nullopt;
    GdkMonitor* monitor =
        gdk_display_get_monitor_at_window(gdk_window_get_display(gdk_window), gdk_window);
    if (monitor == nullptr) return std::nullopt;
    return describe_monitor(monitor);
  });
}

Result<std::optional<Monitor>> GtkShellWindow::primary_monitor() {
  return native().map([](GtkWindow* window) {
    return gtk::primary_monitor(gtk_widget_get_display(GTK_WIDGET(window)));
  });
}

Result<std::vector<Monitor>> GtkShellWindow::available_monitors() {
  return native().map(
      [](GtkWindow* window) { return all_monitors(gtk_widget_get_display(GTK_WIDGET(window))); });
}

// Dark if the prefer-dark setting is on or the theme name ends in -dark or :dark, ignoring case;
// otherwise light.
Result<Theme> GtkShellWindow::theme() {
  return native().map([](GtkWindow* window) {
    GtkSettings* settings = gtk_settings_get_for_screen(gtk_widget_get_screen(GTK_WIDGET(window)));
    gboolean prefer_dark = FALSE;
    gchar* name = nullptr;
    // g_object_get hands back a newly allocated string in name, which g_free releases after the
    // check.
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
                 &name, nullptr);
    const bool dark = prefer_dark != FALSE || (name != nullptr && ends_with_dark(name));
    g_free(name);
    return dark ? Theme::dark : Theme::light;
  });
}

// The handle is the GtkWindow pointer itself; no reference is taken for it.
Result<NativeWindowHandle> GtkShellWindow::native_handle() {
  return native().map([](GtkWindow* window) { return static_cast<NativeWindowHandle>(window); });
}

}  // namespace ostrel::shell::gtk
