/*
 * Answers the page's web view queries: the list of every window's web view with its label and its
 * window's label, and the size and position of the calling window's view, taken from its window's
 * inner area. webview_commands exposes the table to the core dispatcher.
 */
#include "shell/core_commands/command_table.hpp"
#include "shell/core_commands/geometry_json.hpp"
#include "shell/window.hpp"

namespace ostrel::shell {
namespace {

using base::Json;

Result<Json> all_webviews(Invoke& invoke) {
  Json views = Json::array();
  for (const auto& window : invoke.app.windows()) {
    // Windows without a web view are left out, so this list may be shorter than the window list.
    if (const auto view = window->webview()) {
      views.push_back(Json{{"label", view->label()}, {"windowLabel", window->label()}});
    }
  }
  return views;
}

// Each web view fills its window, so its area is the window's inner area.
Result<Json> webview_size(Invoke& invoke) {
  // Without a calling window there is nothing to measure, so the call is rejected.
  if (!invoke.window) return tl::unexpected(std::string(WINDOW_CLOSED));
  return invoke.window->inner_size().map([](PhysicalSize size) { return to_json(size); });
}

Result<Json> webview_position(Invoke& invoke) {
  if (!invoke.window) return tl::unexpected(std::string(WINDOW_CLOSED));
  return invoke.window->inner_position().map(
      [](PhysicalPosition position) { return to_json(position); });
}

constexpr CoreCommand WEBVIEW_COMMANDS[] = {
    {"get_all_webviews", &all_webviews},
    {"webview_size", &webview_size},
    {"webview_position", &webview_position},
};

}  // namespace

std::span<const CoreCommand> webview_commands() { return WEBVIEW_COMMANDS; }

}  // namespace ostrel::shell
