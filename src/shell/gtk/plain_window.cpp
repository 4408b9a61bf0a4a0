#include "shell/gtk/plain_window.hpp"

#include <vector>

#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/new_window.hpp"
#include "shell/gtk/signal.hpp"

namespace ostrel::shell::gtk {
namespace {

// Owns itself from the engine's request until its window is destroyed, or until its page is
// dropped before it was ever shown.
class PlainWindow {
 public:
  explicit PlainWindow(WebKitWebView* opener)
      : view_(GObjectPtr<WebKitWebView>::retain(
            WEBKIT_WEB_VIEW(webkit_web_view_new_with_related_view(opener)))) {
    signals_.push_back(connect_signal(view_.get(), "ready-to-show", &on_ready_to_show, this));
    signals_.push_back(connect_signal(view_.get(), "close", &on_close, this));
    signals_.push_back(
        connect_signal(view_.get(), "web-process-terminated", &on_process_ended, this));
    signals_.push_back(connect_signal(view_.get(), "notify::title", &on_title, this));
    signals_.push_back(connect_signal(view_.get(), "create", &open_plain_window, nullptr));
  }

  WebKitWebView* view() const { return view_.get(); }

 private:
  static void on_ready_to_show(WebKitWebView* view, PlainWindow* self) {
    GdkRectangle geometry{};
    webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(view), &geometry);
    self->window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_default_size(
        self->window_,
        geometry.width > 0 ? geometry.width : static_cast<int>(DEFAULT_INNER_SIZE.width),
        geometry.height > 0 ? geometry.height : static_cast<int>(DEFAULT_INNER_SIZE.height));
    if (geometry.x != 0 || geometry.y != 0) gtk_window_move(self->window_, geometry.x, geometry.y);
    gtk_container_add(GTK_CONTAINER(self->window_), GTK_WIDGET(view));
    self->signals_.push_back(connect_signal(self->window_, "destroy", &on_destroy, self));
    gtk_widget_show_all(GTK_WIDGET(self->window_));
  }

  static void on_close(WebKitWebView* /*view*/, PlainWindow* self) {
    if (self->window_ != nullptr) {
      gtk_widget_destroy(GTK_WIDGET(self->window_));
    } else {
      release_unshown(self);
    }
  }

  // The engine shows the page only when the page's process asks: once that process has ended
  // unshown, nothing will show or close the view. The engine is still telling the process's
  // other views when this comes, and a view destroyed under it crashes it, so the view goes on
  // the loop's next turn.
  static void on_process_ended(WebKitWebView* /*view*/,
                               WebKitWebProcessTerminationReason /*reason*/, PlainWindow* self) {
    if (self->window_ != nullptr) return;
    self->signals_.clear();
    g_idle_add(
        [](gpointer data) -> gboolean {
          release_unshown(static_cast<PlainWindow*>(data));
          return G_SOURCE_REMOVE;
        },
        self);
  }

  static void release_unshown(PlainWindow* self) {
    gtk_widget_destroy(GTK_WIDGET(self->view_.get()));
    delete self;
  }

  static void on_title(WebKitWebView* view, GParamSpec* /*spec*/, PlainWindow* self) {
    const char* title = webkit_web_view_get_title(view);
    if (self->window_ != nullptr)
      gtk_window_set_title(self->window_, title != nullptr ? title : "");
  }

  static void on_destroy(GtkWidget* /*window*/, PlainWindow* self) { delete self; }

  GObjectPtr<WebKitWebView> view_;
  GtkWindow* window_ = nullptr;
  std::vector<SignalConnection> signals_;
};

}  // namespace

GtkWidget* open_plain_window(WebKitWebView* opener, WebKitNavigationAction* /*action*/,
                             gpointer /*unused*/) {
  auto* window = new PlainWindow(opener);
  return GTK_WIDGET(window->view());
}

}  // namespace ostrel::shell::gtk
