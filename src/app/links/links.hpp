#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/url/url.hpp"
#include "shell/app_handle.hpp"
#include "shell/window.hpp"
#include "shell/window_builder.hpp"

namespace ostrel::app {

// Schemes that load in the web view; every other URL goes to the system's default handler.
inline constexpr std::array<std::string_view, 5> WEB_SCHEMES = {"http", "https", "about", "blob",
                                                                "data"};

// Popup windows are labelled "popup-" and this counter's value, taken and raised in one step;
// a number is used up even when its popup fails to build.
inline std::atomic<std::uint32_t> next_popup_id{0};
inline constexpr std::string_view POPUP_LABEL_PREFIX = "popup-";

// Opens an in-app URL as a tab through the page hook, or navigates there without it; the URL
// goes in as a JSON string literal between the pieces.
inline constexpr std::string_view OPEN_TAB_SCRIPT_START =
    "window.__OSTREL_OPEN_TAB__ ? window.__OSTREL_OPEN_TAB__(";
inline constexpr std::string_view OPEN_TAB_SCRIPT_MIDDLE = ") : (window.location.href = ";
inline constexpr std::string_view OPEN_TAB_SCRIPT_END = ");";

inline constexpr std::string_view OPEN_IN_TAB_FAILED = "could not open {} in a tab: {}";
inline constexpr std::string_view OPEN_IN_BROWSER_FAILED = "could not open {} in the browser: {}";
inline constexpr std::string_view OPEN_POPUP_FAILED = "could not open popup for {}: {}";

// The main window's navigation policy: web schemes load, anything else goes to the system's
// default handler and the navigation is cancelled.
bool handle_navigation(const shell::AppHandle& app, const base::Url& url);

// What the main window's web view does with a navigation: the navigation policy for one its
// top-level document announced. Any other loads when its scheme is a web scheme; with a user's
// gesture it goes through the navigation policy unless its scheme is one of the program's own
// deep-link schemes; otherwise it is refused and nothing is launched. So nothing reaches the
// system's handlers without a user's act, and no frame deep-links the main window.
bool handle_main_window_navigation(const shell::AppHandle& app, const base::Url& url,
                                   shell::NavigationSource source);

// The main window's new-window policy: a request with a size becomes a popup window; any other
// request opens nothing itself: a hosted-origin URL becomes an app tab, the rest goes to the
// system browser.
shell::NewWindowAnswer handle_new_window(const shell::AppHandle& app, base::Url url,
                                         shell::WindowFeatures features);

// What the main window's web view does with a window request: the new-window policy, except
// that a request for one of the program's own deep-link schemes that its top-level document
// did not announce is denied: a frame's window request does not deep-link the main window
// either.
shell::NewWindowAnswer handle_main_window_new_window(const shell::AppHandle& app, base::Url url,
                                                     shell::WindowFeatures features,
                                                     shell::NavigationSource source);

bool is_web_scheme(const base::Url& url);

// The hosted origin itself, or https on the hosted host at any port.
bool is_in_app_url(const base::Url& url);

// Un-minimises, shows and focuses the main window, when there is one.
void focus_main_window(const shell::AppHandle& app);

std::string open_tab_script(const base::Url& url);
void open_in_app_tab(const shell::AppHandle& app, const base::Url& url);
void open_in_browser(const shell::AppHandle& app, const base::Url& url);

// The popups' document-title handler: the window title follows the page's, empty included.
void sync_popup_title(shell::WebView& webview, std::string title);

}  // namespace ostrel::app
