#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <vector>

#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/own_requests.hpp"
#include "shell/gtk/signal.hpp"
#include "shell/window.hpp"
#include "shell/window_builder.hpp"

namespace ostrel::shell::gtk {

class PendingPopup;

// The WebKitWebView of one window and the program's handlers for it. Main thread.
class GtkShellWebView final : public WebView, public std::enable_shared_from_this<GtkShellWebView> {
 public:
  // Takes a reference of its own to the view and connects the handlers the spec has; a view
  // without a new-window handler opens plain windows, as the engine would. A view the program
  // made gets the spec's scripts here, then the shell's own. Before the view's first load.
  static std::shared_ptr<GtkShellWebView> create(const std::string& label, WebKitWebView* view,
                                                 WindowSpec& spec);
  ~GtkShellWebView() override;

  std::shared_ptr<Window> window() override;
  Result<void> evaluate_script(std::string_view script) override;
  Result<void> navigate(const base::Url& url) override;

  WebKitWebView* native() const { return view_.get(); }
  void attach(std::weak_ptr<Window> window) { window_ = std::move(window); }
  // The window is gone: handlers stop, pending new-window requests are refused.
  void detach();
  // A new-window request was answered; it no longer needs keeping.
  void forget(const PendingPopup& popup);

 private:
  GtkShellWebView(const std::string& label, WebKitWebView* view);

  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, GtkShellWebView* self);
  static void on_title(WebKitWebView* view, GParamSpec* spec, GtkShellWebView* self);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action,
                              GtkShellWebView* self);

  GObjectPtr<WebKitWebView> view_;
  std::weak_ptr<Window> window_;
  NavigationHandler on_navigation_;
  NewWindowHandler on_new_window_;
  DocumentTitleHandler on_document_title_;
  std::vector<std::shared_ptr<PendingPopup>> pending_;
  // For a view the program made with a handler: what its top-level document asked for itself.
  std::unique_ptr<OwnRequests> own_requests_;
  std::vector<SignalConnection> signals_;
};

// Main thread: the shell's web view behind an engine view, while its window lives.
std::shared_ptr<GtkShellWebView> find_shell_webview(WebKitWebView* view);

}  // namespace ostrel::shell::gtk
