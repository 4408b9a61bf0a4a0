/*
 * Turns deep links into main-window navigations. A deep-link event's payload is parsed into URLs
 * by links_of, and its first URL goes to open_deep_link, which puts that link's query and fragment
 * on the hosted root, navigates the main web view there and focuses the main window. A second
 * start hands its arguments to the deep-link state, when that state is managed, and then focuses
 * the window.
 */
#include "app/deep_links/deep_links.hpp"

#include <optional>
#include <utility>

#include "app/links/links.hpp"
#include "app/main_window/app_url.hpp"
#include "app/main_window/main_window.hpp"
#include "base/json/json.hpp"
#include "base/log/log.hpp"

namespace ostrel::app {
namespace {

// Every element must be the text of an absolute URL, or the payload counts as unreadable.
std::optional<std::vector<base::Url>> links_of(const std::string& payload) {
  auto json = base::read_json(payload);
  if (!json || !json->is_array()) return std::nullopt;
  std::vector<base::Url> links;
  for (const auto& element : *json) {
    if (!element.is_string()) return std::nullopt;
    auto link = base::Url::parse(element.get_ref<const std::string&>());
    if (!link) return std::nullopt;
    links.push_back(std::move(*link));
  }
  return links;
}

}  // namespace

void open_deep_link(const shell::AppHandle& app, const base::Url& link) {
  const auto window = app.window(MAIN_WINDOW_LABEL);
  if (!window) return;
  // A link with neither a query nor a fragment only focuses the window, and the page stays where
  // it is.
  if (link.query() || link.fragment()) {
    base::Url target = app_url();
    target.set_query(link.query());
    target.set_fragment(link.fragment());
    const auto webview = window->webview();
    // A closed web view is reported as a WINDOW_CLOSED error and logged like a failed navigation.
    const shell::Result<void> navigated =
        webview ? webview->navigate(target)
                : shell::Result<void>(tl::unexpected(std::string(shell::WINDOW_CLOSED)));
    if (!navigated) {
      OSTREL_LOG_ERROR(base::log::LIB, OPEN_DEEP_LINK_FAILED, link.href(), navigated.error());
    }
  }
  // The window is focused even after a failed navigation.
  focus_main_window(app);
}

void on_deep_link_event(const shell::AppHandle& app, const std::string& payload) {
  const auto links = links_of(payload);
  if (!links || links->empty()) return;
  open_deep_link(app, links->front());
}

void on_second_instance(const shell::AppHandle& app, std::vector<std::string> args,
                        std::string /*working_directory*/) {
  // Without the deep-link state, the arguments are dropped.
  if (const auto* deep_links = app.try_state<components::deep_link::DeepLinkState>()) {
    deep_links->handle_command_line(app, args);
  }
  focus_main_window(app);
}

}  // namespace ostrel::app
