#pragma once

#include <string>
#include <string_view>

#include "app/context/build_config.hpp"

namespace ostrel::app {

// Every web view of the program sends this user agent.
inline constexpr std::string_view DESKTOP_USER_AGENT =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/130.0.0.0 Safari/537.36 Edg/130.0.0.0";

// Tells the hosted page, before its own scripts run, that it is in the desktop shell and draws
// its own title bar.
inline constexpr std::string_view DESKTOP_MARKER_SCRIPT =
    "window.__OSTREL_DESKTOP__ = { platform: 'windows', titleBar: 'custom' };";

// The native context menu opens only over text fields and editable content.
inline constexpr std::string_view CONTEXT_MENU_SCRIPT =
    "\n"
    "window.addEventListener('contextmenu', (event) => {\n"
    "  const target = event.target;\n"
    "  const editable = target instanceof Element &&\n"
    "    target.closest('input, textarea, [contenteditable=\"\"], [contenteditable=\"true\"]');\n"
    "  if (!editable) event.preventDefault();\n"
    "});\n";

// Links to these hosts and their subdomains stay in the web view: the product domain, then
// the sign-in host.
inline constexpr auto IN_APP_HOSTS = build_config::IN_APP_HOSTS;

// The two literal pieces of LINK_CLICK_SCRIPT; the JSON array of IN_APP_HOSTS goes between.
inline constexpr std::string_view LINK_CLICK_SCRIPT_HEAD = "\n(() => {\n  const inAppHosts = ";
inline constexpr std::string_view LINK_CLICK_SCRIPT_TAIL =
    ";\n"
    "  const isInApp = (url) =>\n"
    "    url.origin === window.location.origin ||\n"
    "    inAppHosts.some((h) => url.hostname === h || url.hostname.endsWith('.' + h));\n"
    "  document.addEventListener('click', (event) => {\n"
    "    if (event.defaultPrevented || event.button !== 0) return;\n"
    "    const link = event.target instanceof Element && event.target.closest('a[href]');\n"
    "    if (!link || link.hasAttribute('download')) return;\n"
    "    let url;\n"
    "    try { url = new URL(link.href, window.location.href); } catch { return; }\n"
    "    if (!/^https?:$/.test(url.protocol) || isInApp(url)) return;\n"
    "    event.preventDefault();\n"
    "    window.open(url.href, '_blank');\n"
    "  });\n"
    "})();\n";

// Sends a primary click on a link that leaves the app to a new window, which the new-window
// handler hands to the system browser.
std::string build_link_click_script();

}  // namespace ostrel::app
