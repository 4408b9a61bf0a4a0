/*
 * The main window's navigation and window-request policies, and the helpers they end in. The
 * main-window handlers filter by NavigationSource and deep-link scheme, then defer to
 * handle_navigation or handle_new_window. handle_new_window either builds a popup that starts at
 * about:blank, or denies the request and sends the URL to open_in_app_tab or open_in_browser.
 * open_in_app_tab runs a script in the main web view, and open_in_browser uses the SystemOpener
 * state. Popup labels come from the shared atomic counter.
 */
#include "app/links/links.hpp"

#include <algorithm>
#include <utility>

#include "app/main_window/app_url.hpp"
#include "app/main_window/main_window.hpp"
#include "app/main_window/page_scripts.hpp"
#include "base/json/json.hpp"
#include "base/log/log.hpp"
#include "components/deep_link/deep_link_state.hpp"
#include "components/opener/system_opener.hpp"

namespace ostrel::app {
namespace {

constexpr std::string_view POPUP_START_URL = "about:blank";
constexpr std::string_view HTTPS = "https";

shell::Result<std::shared_ptr<shell::Window>> build_popup(const shell::AppHandle& app,
                                                          std::uint32_t number,
                                                          shell::WindowFeatures features) {
  auto start = base::Url::parse(POPUP_START_URL);
  if (!start) return tl::unexpected(start.error());
  // The first popups get the labels "popup-0" and "popup-1".
  shell::WindowBuilder builder(std::string(POPUP_LABEL_PREFIX) + std::to_string(number),
                               std::move(*start));
  // Popups get only the context-menu script, with no shell page scripts, desktop marker or
  // link-click script. Their title starts as the main title and then follows the page's.
  builder.features(std::move(features))
      .user_agent(std::string(DESKTOP_USER_AGENT))
      .shell_page_scripts(false)
      .initialization_script(std::string(CONTEXT_MENU_SCRIPT))
      .title(std::string(MAIN_WINDOW_TITLE))
      .on_document_title(sync_popup_title);
  return std::move(builder).build(app);
}

// The schemes the deep-link layer handles: a navigation to one of them comes back to the main
// window as a deep link. Without the layer there are none.
bool is_deep_link_scheme(const shell::AppHandle& app, const base::Url& url) {
  const auto* deep_links = app.try_state<components::deep_link::DeepLinkState>();
  if (deep_links == nullptr) return false;
  const auto schemes = deep_links->schemes();
  // When the layer cannot list its schemes, the URL counts as not a deep-link scheme.
  return schemes && std::find(schemes->begin(), schemes->end(), url.scheme()) != schemes->end();
}

}  // namespace

bool handle_navigation(const shell::AppHandle& app, const base::Url& url) {
  // true loads the URL in the web view, and false cancels the navigation after handing the URL to
  // the system's default handler.
  if (is_web_scheme(url)) return true;
  open_in_browser(app, url);
  return false;
}

bool handle_main_window_navigation(const shell::AppHandle& app, const base::Url& url,
                                   shell::NavigationSource source) {
  // For example, a top-level document's "mailto:x" goes to the system's handler and is cancelled.
  if (source.announced_by_top_level) return handle_navigation(app, url);
  if (is_web_scheme(url)) return true;
  // A frame's "mailto:x" with a gesture goes to the system's handler, while a frame's deep-link
  // scheme URL is only refused.
  if (source.user_gesture && !is_deep_link_scheme(app, url)) return handle_navigation(app, url);
  return false;
}

shell::NewWindowAnswer handle_new_window(const shell::AppHandle& app, base::Url url,
                                         shell::WindowFeatures features) {
  // Only a request that carries a size becomes a popup; its number is taken before the build, so a
  // failed build uses it up.
  if (features.size) {
    const std::uint32_t number = next_popup_id.fetch_add(1);
    auto popup = build_popup(app, number, std::move(features));
    if (popup) return shell::NewWindowAnswer::create(std::move(*popup));
    OSTREL_LOG_ERROR(base::log::LIB, OPEN_POPUP_FAILED, url.href(), popup.error());
    return shell::NewWindowAnswer::deny();
  }
  // The engine's prepared view is let go before anything else happens.
  features.opener.reset();
  if (is_in_app_url(url)) {
    open_in_app_tab(app, url);
  } else {
    open_in_browser(app, url);
  }
  return shell::NewWindowAnswer::deny();
}

shell::NewWindowAnswer handle_main_window_new_window(const shell::AppHandle& app, base::Url url,
                                                     shell::WindowFeatures features,
                                                     shell::NavigationSource source) {
  // A deep-link request that the top-level document announced goes through the general policy.
  if (!source.announced_by_top_level && is_deep_link_scheme(app, url)) {
    return shell::NewWindowAnswer::deny();
  }
  return handle_new_window(app, std::move(url), std::move(features));
}

bool is_web_scheme(const base::Url& url) {
  return std::find(WEB_SCHEMES.begin(), WEB_SCHEMES.end(), url.scheme()) != WEB_SCHEMES.end();
}

bool is_in_app_url(const base::Url& url) {
  const base::Url root = app_url();
  if (url.origin() == root.origin()) return true;
  return url.scheme() == HTTPS && url.host() == root.host();
}

void focus_main_window(const shell::AppHandle& app) {
  const auto window = app.window(MAIN_WINDOW_LABEL);
  if (!window) return;
  (void)window->unminimize();
  (void)window->show();
  (void)window->set_focus();
}

std::string open_tab_script(const base::Url& url) {
  // The href becomes a quoted, escaped JSON string. It is inserted twice, once as the hook's
  // argument and once as the fallback location.
  const std::string literal = base::write_json(url.href());
  std::string script(OPEN_TAB_SCRIPT_START);
  script += literal;
  script += OPEN_TAB_SCRIPT_MIDDLE;
  script += literal;
  script += OPEN_TAB_SCRIPT_END;
  return script;
}

void open_in_app_tab(const shell::AppHandle& app, const base::Url& url) {
  const auto window = app.window(MAIN_WINDOW_LABEL);
  if (!window) return;
  const auto webview = window->webview();
  // A closed web view is logged as a WINDOW_CLOSED error.
  const shell::Result<void> evaluated =
      webview ? webview->evaluate_script(open_tab_script(url))
              : shell::Result<void>(tl::unexpected(std::string(shell::WINDOW_CLOSED)));
  if (!evaluated) {
    OSTREL_LOG_ERROR(base::log::LIB, OPEN_IN_TAB_FAILED, url.href(), evaluated.error());
  }
}

void open_in_browser(const shell::AppHandle& app, const base::Url& url) {
  // This uses state rather than try_state, so the SystemOpener state must be managed; a failure is
  // only logged.
  const auto opened = app.state<components::opener::SystemOpener>().open_url(url.href());
  if (!opened) {
    OSTREL_LOG_ERROR(base::log::LIB, OPEN_IN_BROWSER_FAILED, url.href(), opened.error());
  }
}

void sync_popup_title(shell::WebView& webview, std::string title) {
  // A web view without a window drops the title, and the result of set_title is ignored.
  if (const auto window = webview.window()) (void)window->set_title(title);
}

}  // namespace ostrel::app
