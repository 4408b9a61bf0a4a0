/*
 * Pins the exact user agent and the scripts injected into pages, checking each size as well as its
 * text so that any whitespace change shows. build_link_click_script joins the head, a compact JSON
 * array of IN_APP_HOSTS and the tail. The tail cancels primary-button clicks on http(s) links that
 * are neither same-origin nor on an in-app host or its subdomain, skipping download links, and
 * opens them with window.open and '_blank'.
 */
#include "app/main_window/page_scripts.hpp"

#include <gtest/gtest.h>

namespace ostrel::app {
namespace {

TEST(PageScripts, UserAgentIsExact) {
  EXPECT_EQ(DESKTOP_USER_AGENT,
            "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
            "Chrome/130.0.0.0 Safari/537.36 Edg/130.0.0.0");
  EXPECT_EQ(DESKTOP_USER_AGENT.size(), 125u);
}

TEST(PageScripts, DesktopMarkerIsExact) {
  EXPECT_EQ(DESKTOP_MARKER_SCRIPT,
            "window.__OSTREL_DESKTOP__ = { platform: 'windows', titleBar: 'custom' };");
  EXPECT_EQ(DESKTOP_MARKER_SCRIPT.size(), 72u);
}

TEST(PageScripts, ContextMenuScriptIsExact) {
  // The script cancels the context menu everywhere except inside inputs, textareas and
  // contenteditable elements.
  EXPECT_EQ(CONTEXT_MENU_SCRIPT, R"(
window.addEventListener('contextmenu', (event) => {
  const target = event.target;
  const editable = target instanceof Element &&
    target.closest('input, textarea, [contenteditable=""], [contenteditable="true"]');
  if (!editable) event.preventDefault();
});
)");
  EXPECT_EQ(CONTEXT_MENU_SCRIPT.size(), 264u);
}

TEST(PageScripts, LinkClickScriptPiecesAreExact) {
  EXPECT_EQ(LINK_CLICK_SCRIPT_HEAD, "\n(() => {\n  const inAppHosts = ");
  EXPECT_EQ(LINK_CLICK_SCRIPT_HEAD.size(), 31u);
  EXPECT_EQ(LINK_CLICK_SCRIPT_TAIL, R"(;
  const isInApp = (url) =>
    url.origin === window.location.origin ||
    inAppHosts.some((h) => url.hostname === h || url.hostname.endsWith('.' + h));
  document.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0) return;
    const link = event.target instanceof Element && event.target.closest('a[href]');
    if (!link || link.hasAttribute('download')) return;
    let url;
    try { url = new URL(link.href, window.location.href); } catch { return; }
    if (!/^https?:$/.test(url.protocol) || isInApp(url)) return;
    event.preventDefault();
    window.open(url.href, '_blank');
  });
})();
)");
  EXPECT_EQ(LINK_CLICK_SCRIPT_TAIL.size(), 642u);
}

TEST(PageScripts, LinkClickScriptCarriesTheInAppHostsAsCompactJson) {
  // Built by hand from the two hosts, quoted and separated by a comma with no spaces, which is the
  // compact form the script must contain.
  const std::string hosts_json =
      "[\"" + std::string(IN_APP_HOSTS[0]) + "\",\"" + std::string(IN_APP_HOSTS[1]) + "\"]";
  const std::string script = build_link_click_script();
  EXPECT_EQ(script,
            std::string(LINK_CLICK_SCRIPT_HEAD) + hosts_json + std::string(LINK_CLICK_SCRIPT_TAIL));
  // 31 and 642 are the head and tail sizes pinned above, so only the host list varies.
  EXPECT_EQ(script.size(), 31u + hosts_json.size() + 642u);
}

}  // namespace
}  // namespace ostrel::app
