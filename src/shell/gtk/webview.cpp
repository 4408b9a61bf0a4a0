/*
 * Wraps one WebKitWebView for the shell. create moves the spec's handlers in, adds scripts to
 * views the program made, and connects engine signals to static trampolines whose context is the
 * raw GtkShellWebView pointer. It also records the view in a map so that find_shell_webview can
 * reach it. Each trampoline holds a shared_ptr to self while it runs the handler under
 * call_guarded. detach, run by the destructor and by the window on destroy, clears the signals
 * first, so no trampoline sees a half-torn object.
 */
#include "shell/gtk/webview.hpp"

#include <exception>
#include <map>
#include <utility>

#include "base/log/log.hpp"
#include "shell/gtk/new_window.hpp"
#include "shell/gtk/page_scripts.hpp"
#include "shell/gtk/plain_window.hpp"
#include "shell/log_target.hpp"
#include "shell/main_thread.hpp"

namespace ostrel::shell::gtk {
namespace {

// Engine view to shell web view, for the page-call layer. Main thread only.
std::map<WebKitWebView*, std::weak_ptr<GtkShellWebView>>& views() {
  // The values are weak_ptrs, so the map never keeps a view alive; entries leave in detach, and a
  // stale entry locks to null.
  static std::map<WebKitWebView*, std::weak_ptr<GtkShellWebView>> known;
  return known;
}

// Handlers are the program's code; nothing they throw may cross into the engine.
template <typename Fn>
void call_guarded(std::string_view what, Fn&& fn) {
  // Only std::exception is caught and logged; the handler's effect is then lost, for example allow
  // in on_decide_policy stays false.
  try {
    fn();
  } catch (const std::exception& error) {
    OSTREL_LOG_ERROR(SHELL_LOG, "the {} handler failed: {}", what, error.what());
  }
}

}  // namespace

GtkShellWebView::GtkShellWebView(const std::string& label, WebKitWebView* view)
    : WebView(label), view_(GObjectPtr<WebKitWebView>::retain(view)) {}

std::shared_ptr<GtkShellWebView> GtkShellWebView::create(const std::string& label,
                                                         WebKitWebView* view, WindowSpec& spec) {
  // Plain new because the constructor is private; the object must be shared before any trampoline
  // calls shared_from_this.
  std::shared_ptr<GtkShellWebView> self(new GtkShellWebView(label, view));
  self->on_navigation_ = std::move(spec.on_navigation);
  self->on_new_window_ = std::move(spec.on_new_window);
  self->on_document_title_ = std::move(spec.on_document_title);
  GtkShellWebView* raw = self.get();
  // A view from a pending new-window request already runs with its opener's user content, so
  // scripts go only into views the program made.
  const bool made_by_program = spec.pending_webview == nullptr;
  if (made_by_program) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    std::vector<std::string> scripts = std::move(spec.init_scripts);
    // The request tracker and its script exist only when a handler needs to know what the
    // top-level document asked for; its script goes after the spec's.
    if (self->on_navigation_ || self->on_new_window_) {
      self->own_requests_ = std::make_unique<OwnRequests>(content);
      scripts.push_back(self->own_requests_->script());
    }
    add_scripts(content, ScriptAudience::own_window, scripts);
  }
  if (self->on_navigation_) {
    self->signals_.push_back(connect_signal(view, "decide-policy", &on_decide_policy, raw));
  }
  if (self->on_new_window_) {
    self->signals_.push_back(connect_signal(view, "create", &on_create, raw));
  } else {
    // Connected even without a handler, with a null context, so a page's new window still opens as
    // a plain window.
    self->signals_.push_back(connect_signal(view, "create", &open_plain_window, nullptr));
  }
  if (self->on_document_title_) {
    self->signals_.push_back(connect_signal(view, "notify::title", &on_title, raw));
  }
  views()[view] = self;
  return self;
}

GtkShellWebView::~GtkShellWebView() { detach(); }

void GtkShellWebView::detach() {
  OSTREL_ASSERT_MAIN_THREAD();
  // Signals go first, so no callback can run while the rest is torn down.
  signals_.clear();
  pending_.clear();
  own_requests_.reset();
  // view_ is null after a first detach, so the destructor's later call erases nothing.
  if (view_) views().erase(view_.get());
  view_.reset();
  window_.reset();
}

void GtkShellWebView::forget(const PendingPopup& popup) {
  // Matches by address; a popup not in the list leaves it unchanged.
  std::erase_if(pending_, [&](const auto& known) { return known.get() == &popup; });
}

std::shared_ptr<Window> GtkShellWebView::window() {
  OSTREL_ASSERT_MAIN_THREAD();
  return window_.lock();
}

Result<void> GtkShellWebView::evaluate_script(std::string_view script) {
  OSTREL_ASSERT_MAIN_THREAD();
  // Results and script errors are not reported back; success only means the script was handed to
  // the engine.
  if (!view_) return tl::unexpected(std::string(WINDOW_CLOSED));
  webkit_web_view_evaluate_javascript(view_.get(), script.data(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
  return {};
}

Result<void> GtkShellWebView::navigate(const base::Url& url) {
  OSTREL_ASSERT_MAIN_THREAD();
  if (!view_) return tl::unexpected(std::string(WINDOW_CLOSED));
  webkit_web_view_load_uri(view_.get(), url.href().c_str());
  return {};
}

gboolean GtkShellWebView::on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                           WebKitPolicyDecisionType type, GtkShellWebView* self) {
  // FALSE leaves response and new-window decisions to other handlers and the engine's default.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  auto url = base::Url::parse(uri != nullptr ? uri : "");
  bool allow = false;
  // Keeps self alive if the handler drops the last owner of this view.
  auto keep = self->shared_from_this();
  if (url) {
    const NavigationSource source{
        .announced_by_top_level =
            self->own_requests_ && self->own_requests_->take(OwnRequests::Kind::navigation, *url),
        .user_gesture = webkit_navigation_action_is_user_gesture(action) != FALSE};
    call_guarded("navigation", [&] { allow = self->on_navigation_(*url, source); });
  } else {
    OSTREL_LOG_WARN(SHELL_LOG, "refused a navigation to an unreadable address {}: {}",
                    uri != nullptr ? uri : "", url.error());
  }
  // An unreadable address or a throwing handler leaves allow false, so the navigation is ignored.
  if (allow) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

void GtkShellWebView::on_title(WebKitWebView* view, GParamSpec* /*spec*/, GtkShellWebView* self) {
  const char* title = webkit_web_view_get_title(view);
  auto keep = self->shared_from_this();
  call_guarded("document title",
               [&] { self->on_document_title_(*self, title != nullptr ? title : ""); });
}

GtkWidget* GtkShellWebView::on_create(WebKitWebView* view, WebKitNavigationAction* action,
                                      GtkShellWebView* self) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  auto url = base::Url::parse(uri != nullptr ? uri : "");
  if (!url) {
    OSTREL_LOG_WARN(SHELL_LOG, "refused a new window for an unreadable address {}: {}",
                    uri != nullptr ? uri : "", url.error());
    return nullptr;
  }
  // Taken whether or not it is needed, so that it cannot serve a later request. A link the
  // top-level document clicked asks for a window instead of navigating when its target is
  // "_blank".
  const bool own =
      self->own_requests_ && (self->own_requests_->take(OwnRequests::Kind::window, *url) ||
                              self->own_requests_->take(OwnRequests::Kind::navigation, *url));
  const NavigationSource source{
      .announced_by_top_level = own,
      .user_gesture = webkit_navigation_action_is_user_gesture(action) != FALSE};
  // Without a click, only the top-level document's own code may ask: no frame opens anything.
  if (!source.announced_by_top_level && !source.user_gesture) return nullptr;
  auto popup = PendingPopup::start(view, std::move(*url), source, self->on_new_window_,
                                   self->weak_from_this());
  // Held until the request is answered; forget or detach removes it.
  self->pending_.push_back(popup);
  return GTK_WIDGET(popup->view());
}

std::shared_ptr<GtkShellWebView> find_shell_webview(WebKitWebView* view) {
  OSTREL_ASSERT_MAIN_THREAD();
  const auto found = views().find(view);
  return found == views().end() ? nullptr : found->second.lock();
}

std::shared_ptr<WebView> find_webview(WebKitWebView* view) { return find_shell_webview(view); }

}  // namespace ostrel::shell::gtk
