#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>

#include "base/url/url.hpp"
#include "shell/geometry.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/signal.hpp"
#include "shell/window_builder.hpp"

namespace ostrel::shell::gtk {

class GtkShellWebView;

// The inner size of a new window when neither the program nor the page gives one.
inline constexpr LogicalSize DEFAULT_INNER_SIZE{800, 600};

// What the page asked for, read from the new view's window properties right after the
// engine's create call, before the engine fills in its defaults: a size only when both
// dimensions are given, a position when either coordinate is not zero.
struct RequestedFeatures {
  bool size = false;
  bool position = false;
};
RequestedFeatures classify_geometry(const GdkRectangle& raw);

// One new-window request of a page: the web view the engine asked for, held back until the
// engine says it is ready to show, when the program's handler decides. A window built with
// it (see take_view) shows the page's new window; otherwise the view is destroyed, so the
// page's handle reads closed and nothing is loaded.
class PendingPopup final : public PendingWebView,
                           public std::enable_shared_from_this<PendingPopup> {
 public:
  // Main thread, inside the opener's create signal. Returns the new view to hand to WebKit.
  static std::shared_ptr<PendingPopup> start(WebKitWebView* opener, base::Url url,
                                             NavigationSource source, NewWindowHandler handler,
                                             std::weak_ptr<GtkShellWebView> owner);
  ~PendingPopup() override;

  WebKitWebView* view() const { return view_.get(); }
  // For the window that shows the request; empty when a window took it already.
  GObjectPtr<WebKitWebView> take_view();

 private:
  PendingPopup(GObjectPtr<WebKitWebView> view, base::Url url, NavigationSource source,
               NewWindowHandler handler, std::weak_ptr<GtkShellWebView> owner);
  static gboolean seal(gpointer data);
  static void on_ready_to_show(WebKitWebView* view, PendingPopup* self);
  void decide();

  GObjectPtr<WebKitWebView> view_;
  base::Url url_;
  NavigationSource source_;
  NewWindowHandler handler_;
  std::weak_ptr<GtkShellWebView> owner_;
  std::optional<RequestedFeatures> requested_;
  SignalConnection ready_to_show_;
};

}  // namespace ostrel::shell::gtk
