#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "shell/app_handle.hpp"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace ostrel::shell {
class WebView;
}

namespace ostrel::shell::gtk {

// The page-call layer as the GTK backend hosts it: the custom scheme that carries page calls,
// the shell's own page script, and the way events reach pages.
class PageTransport {
 public:
  virtual ~PageTransport() = default;

  // The shell's own page script, injected into every top frame before any other script.
  virtual std::string page_script() const = 0;
  // Once, on the main thread, on the shell's web context before any web view exists.
  virtual void attach(WebKitWebContext* context, AppHandle app) = 0;
  // Main thread: an application event for every page.
  virtual void deliver_event(std::string_view event, const std::string& payload) = 0;
};

// Main thread: the shell's web view behind an engine view (e.g. the one that made a scheme
// request); empty for a view the shell did not make or whose window is gone.
std::shared_ptr<WebView> find_webview(WebKitWebView* view);

}  // namespace ostrel::shell::gtk
