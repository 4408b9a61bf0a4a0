#include "shell/gtk/new_window.hpp"

#include <exception>
#include <utility>

#include "base/log/log.hpp"
#include "shell/gtk/webview.hpp"
#include "shell/log_target.hpp"

namespace ostrel::shell::gtk {

RequestedFeatures classify_geometry(const GdkRectangle& raw) {
  return {.size = raw.width > 0 && raw.height > 0, .position = raw.x != 0 || raw.y != 0};
}

PendingPopup::PendingPopup(GObjectPtr<WebKitWebView> view, base::Url url, NavigationSource source,
                           NewWindowHandler handler, std::weak_ptr<GtkShellWebView> owner)
    : view_(std::move(view)),
      url_(std::move(url)),
      source_(source),
      handler_(std::move(handler)),
      owner_(std::move(owner)) {}

PendingPopup::~PendingPopup() {
  ready_to_show_.disconnect();
  if (view_) gtk_widget_destroy(GTK_WIDGET(view_.get()));
}

std::shared_ptr<PendingPopup> PendingPopup::start(WebKitWebView* opener, base::Url url,
                                                  NavigationSource source, NewWindowHandler handler,
                                                  std::weak_ptr<GtkShellWebView> owner) {
  // Settings of its own, which the window built for the request sets. Its pages run the
  // opener's user content whatever the view is given, so it is given that one to add to.
  auto settings = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
  auto* view = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "related-view", opener, "settings", settings.get(),
      "user-content-manager", webkit_web_view_get_user_content_manager(opener), nullptr));
  std::shared_ptr<PendingPopup> popup(new PendingPopup(GObjectPtr<WebKitWebView>::retain(view),
                                                       std::move(url), source, std::move(handler),
                                                       std::move(owner)));
  popup->ready_to_show_ =
      connect_signal(view, "ready-to-show", &PendingPopup::on_ready_to_show, popup.get());
  // WebKit applies the page's own features in the same dispatch as create and its defaults
  // only in later messages; a high-priority idle runs before those.
  g_idle_add_full(G_PRIORITY_HIGH, &PendingPopup::seal, new std::weak_ptr<PendingPopup>(popup),
                  [](gpointer data) { delete static_cast<std::weak_ptr<PendingPopup>*>(data); });
  return popup;
}

gboolean PendingPopup::seal(gpointer data) {
  if (auto popup = static_cast<std::weak_ptr<PendingPopup>*>(data)->lock()) {
    if (!popup->requested_ && popup->view_) {
      GdkRectangle raw{};
      webkit_window_properties_get_geometry(
          webkit_web_view_get_window_properties(popup->view_.get()), &raw);
      popup->requested_ = classify_geometry(raw);
    }
  }
  return G_SOURCE_REMOVE;
}

void PendingPopup::on_ready_to_show(WebKitWebView* /*view*/, PendingPopup* self) {
  // The owner's list may hold the last reference; keep this alive until the end.
  auto keep = self->shared_from_this();
  self->ready_to_show_.disconnect();
  try {
    self->decide();
  } catch (const std::exception& error) {
    OSTREL_LOG_ERROR(SHELL_LOG, "the new-window handler failed: {}", error.what());
  }
  if (auto owner = self->owner_.lock()) owner->forget(*self);
  // Not taken by a window: refuse it.
  if (auto view = self->take_view()) gtk_widget_destroy(GTK_WIDGET(view.get()));
}

void PendingPopup::decide() {
  const RequestedFeatures requested = requested_.value_or(RequestedFeatures{});
  GdkRectangle geometry{};
  webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(view_.get()),
                                        &geometry);
  WindowFeatures features;
  // The engine has clamped the values by now; the raw ones only tell what was asked.
  if (requested.size) features.size = LogicalSize{double(geometry.width), double(geometry.height)};
  if (requested.position)
    features.position = LogicalPosition{double(geometry.x), double(geometry.y)};
  features.opener = shared_from_this();
  const NewWindowAnswer answer = handler_(url_, std::move(features), source_);
  if (answer.window() && view_) {
    OSTREL_LOG_WARN(SHELL_LOG, "a new window for {} was not built with its request's features",
                    url_.href());
  }
}

GObjectPtr<WebKitWebView> PendingPopup::take_view() { return std::move(view_); }

}  // namespace ostrel::shell::gtk
