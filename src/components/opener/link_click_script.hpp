#pragma once

#include <string_view>

namespace ostrel::components::opener {

// Sends links that ask for a new window (target "_blank", also through the document's base
// target) or are clicked with Ctrl or Shift to the opener's page command "open_url" instead of
// the web view, for
// http, https, mailto and tel. It listens on the window, so listeners on the document see the
// click first; a click they cancelled, another button than the primary one, and clicks with
// Meta or Alt are left alone. Without the page bridge the click is still cancelled.
inline constexpr std::string_view LINK_CLICK_PAGE_SCRIPT = R"js(
(() => {
  const protocols = ['http:', 'https:', 'mailto:', 'tel:'];
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.target instanceof Element ? event.target.closest('a[href]') : null;
    if (!link) return;
    const base = document.querySelector('base[target]');
    const target = link.target || (base ? base.target : '');
    if (target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try { url = new URL(link.href, document.baseURI); } catch { return; }
    if (!protocols.includes(url.protocol)) return;
    event.preventDefault();
    const shell = window.__OSTREL_SHELL__;
    if (shell && typeof shell.invoke === 'function') {
      Promise.resolve(shell.invoke('plugin:opener|open_url', { url: url.href })).catch(() => {});
    }
  });
})();
)js";

}  // namespace ostrel::components::opener
