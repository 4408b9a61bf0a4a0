#include "shell/gtk/window.hpp"

#include <cmath>
#include <utility>

#include "shell/gtk/new_window.hpp"
#include "shell/gtk/page_scripts.hpp"
#include "shell/main_thread.hpp"

namespace ostrel::shell::gtk {
namespace {

constexpr std::string_view PENDING_VIEW_USED =
    "the web view of this new-window request is gone or already in a window";

int pixels(double logical) { return static_cast<int>(std::lround(logical)); }

void apply_settings(WebKitSettings* settings, const WindowSpec& spec) {
  if (spec.user_agent) webkit_settings_set_user_agent(settings, spec.user_agent->c_str());
  webkit_settings_set_enable_developer_extras(settings, spec.devtools);
}

Result<GObjectPtr<WebKitWebView>> make_view(const WindowSpec& spec, WebKitWebContext* context) {
  if (spec.pending_webview) {
    auto* pending = dynamic_cast<PendingPopup*>(spec.pending_webview.get());
    GObjectPtr<WebKitWebView> view =
        pending != nullptr ? pending->take_view() : GObjectPtr<WebKitWebView>();
    if (!view) return tl::unexpected(std::string(PENDING_VIEW_USED));
    // The engine loads the requested page into it once it is shown, with the opener's user
    // content: the scripts go there, for windows that a page opened.
    apply_settings(webkit_web_view_get_settings(view.get()), spec);
    add_scripts(webkit_web_view_get_user_content_manager(view.get()),
                ScriptAudience::opened_windows, spec.init_scripts);
    return view;
  }
  auto settings = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
  auto content = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  apply_settings(settings.get(), spec);
  // The engine would refuse every frame's window request without a click; the shell lets the
  // top-level document's own through and refuses the rest itself.
  if (spec.on_new_window)
    webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), TRUE);
  return GObjectPtr<WebKitWebView>::retain(WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings.get(),
                   "user-content-manager", content.get(), nullptr)));
}

void remove_decorations(GtkWindow* window, bool shadow) {
  if (!shadow) {
    gtk_window_set_decorated(window, FALSE);
    return;
  }
  // A client-side-decorated window whose title bar is never shown: no frame from the window
  // manager, but GTK's own resize edges and, where the screen composites, its shadow.
  GtkWidget* title_bar = gtk_event_box_new();
  gtk_widget_set_no_show_all(title_bar, TRUE);
  gtk_window_set_titlebar(window, title_bar);
}

}  // namespace

GtkShellWindow::GtkShellWindow(std::string label, GtkWindow* window, bool decorated)
    : Window(std::move(label)),
      window_(GObjectPtr<GtkWindow>::retain(window)),
      decorated_(decorated) {}

Result<std::shared_ptr<GtkShellWindow>> GtkShellWindow::create(WindowSpec spec,
                                                               WebKitWebContext* context,
                                                               GdkPixbuf* icon) {
  OSTREL_ASSERT_MAIN_THREAD();
  auto view = make_view(spec, context);
  if (!view) return tl::unexpected(view.error());
  GtkWidget* view_widget = GTK_WIDGET(view->get());

  auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  // First: GTK places and sizes a client-side-decorated window differently.
  if (!spec.decorations) remove_decorations(window, spec.shadow);
  gtk_window_set_title(window, spec.title.c_str());
  const LogicalSize size = spec.inner_size.value_or(DEFAULT_INNER_SIZE);
  gtk_window_set_default_size(window, pixels(size.width), pixels(size.height));
  // On the content rather than as window hints, so that GTK adds its own edges to it.
  if (spec.min_inner_size) {
    gtk_widget_set_size_request(view_widget, pixels(spec.min_inner_size->width),
                                pixels(spec.min_inner_size->height));
  }
  // Placed before it is shown, so it does not jump.
  if (spec.position) gtk_window_move(window, pixels(spec.position->x), pixels(spec.position->y));
  if (icon != nullptr) gtk_window_set_icon(window, icon);
  gtk_container_add(GTK_CONTAINER(window), view_widget);
  gtk_widget_show(view_widget);

  std::shared_ptr<GtkShellWindow> self(new GtkShellWindow(spec.label, window, spec.decorations));
  const bool opened_by_page = spec.pending_webview != nullptr;
  self->webview_ = GtkShellWebView::create(spec.label, view->get(), spec);
  self->webview_->attach(self);
  // The view's scripts and handlers are all in place before its first page; a page's new
  // window loads once the engine is told it is shown.
  if (!opened_by_page) webkit_web_view_load_uri(view->get(), spec.url.href().c_str());
  GtkShellWindow* raw = self.get();
  self->signals_.push_back(connect_signal(window, "configure-event", &on_configure, raw));
  self->signals_.push_back(connect_signal(window, "window-state-event", &on_window_state, raw));
  self->signals_.push_back(connect_signal(window, "delete-event", &on_delete, raw));
  self->signals_.push_back(connect_signal(window, "destroy", &on_destroy, raw));
  return self;
}

GtkShellWindow::~GtkShellWindow() {
  signals_.clear();
  if (webview_) webview_->detach();
  if (window_) gtk_widget_destroy(GTK_WIDGET(window_.get()));
}

void GtkShellWindow::add_event_listener(WindowEventListener listener) {
  OSTREL_ASSERT_MAIN_THREAD();
  listeners_.push_back(std::move(listener));
}

void GtkShellWindow::notify(const WindowEvent& event) {
  // A listener may add listeners or drop the last handle to this window.
  auto keep = shared_from_this();
  const auto listeners = listeners_;
  for (const auto& listener : listeners) listener(*this, event);
}

Result<GtkWindow*> GtkShellWindow::native() const {
  OSTREL_ASSERT_MAIN_THREAD();
  if (!window_) return tl::unexpected(std::string(WINDOW_CLOSED));
  return window_.get();
}

gboolean GtkShellWindow::on_configure(GtkWidget* /*widget*/, GdkEventConfigure* /*event*/,
                                      GtkShellWindow* self) {
  // GTK takes the new geometry in its own handler, after this one; read it once it has.
  auto* weak = new std::weak_ptr<GtkShellWindow>(self->weak_from_this());
  g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer data) -> gboolean {
        auto window = static_cast<std::weak_ptr<GtkShellWindow>*>(data)->lock();
        if (!window || !window->window_) return G_SOURCE_REMOVE;
        auto position = window->outer_position();
        auto size = window->inner_size();
        if (position && window->last_position_ != *position) {
          window->last_position_ = *position;
          window->notify(WindowMoved{*position});
        }
        if (size && window->last_size_ != *size) {
          window->last_size_ = *size;
          window->notify(WindowResized{*size});
        }
        return G_SOURCE_REMOVE;
      },
      weak, [](gpointer data) { delete static_cast<std::weak_ptr<GtkShellWindow>*>(data); });
  return FALSE;
}

gboolean GtkShellWindow::on_window_state(GtkWidget* /*widget*/, GdkEventWindowState* event,
                                         GtkShellWindow* self) {
  constexpr auto watched = static_cast<GdkWindowState>(
      GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_FULLSCREEN);
  if ((event->changed_mask & watched) != 0) self->notify(WindowStateChanged{});
  return FALSE;
}

gboolean GtkShellWindow::on_delete(GtkWidget* /*widget*/, GdkEvent* /*event*/,
                                   GtkShellWindow* self) {
  self->notify(WindowCloseRequested{});
  return FALSE;
}

void GtkShellWindow::on_destroy(GtkWidget* /*widget*/, GtkShellWindow* self) {
  auto keep = self->shared_from_this();
  self->signals_.clear();
  self->webview_->detach();
  self->window_.reset();
  self->notify(WindowDestroyed{});
}

}  // namespace ostrel::shell::gtk
