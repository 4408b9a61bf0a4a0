/*
 * Maps each window command name to a handler on the calling window. Every entry but
 * get_all_windows goes through on_window, which rejects the call when there is no window.
 * Otherwise it calls one Window method and turns that method's Result into JSON with one of a few
 * adapters: done for actions, value for plain values, shape for geometry and theme, and the
 * monitor helpers for optional or listed monitors. Errors from the window pass through unchanged
 * as rejections.
 */
#include <memory>
#include <optional>
#include <vector>

#include "shell/core_commands/command_table.hpp"
#include "shell/core_commands/geometry_json.hpp"
#include "shell/window.hpp"

namespace ostrel::shell {
namespace {

using base::Json;

// Window commands act on the window whose page made the call, never on one the page names.
template <typename Body>
Result<Json> on_window(Invoke& invoke, Body body) {
  // Without a calling window the call is rejected with WINDOW_CLOSED before body runs.
  if (!invoke.window) return tl::unexpected(std::string(WINDOW_CLOSED));
  return body(*invoke.window);
}

// An action that succeeds answers with JSON null; a failure keeps its error text.
Result<Json> done(Result<void> outcome) {
  return outcome.map([] { return Json(nullptr); });
}

// For values base::Json builds directly, such as bools, strings and numbers; is_focused's true
// becomes JSON true.
template <typename T>
Result<Json> value(Result<T> outcome) {
  return outcome.map([](const T& answer) { return Json(answer); });
}

// For types with a to_json overload in geometry_json: sizes, positions and Theme.
template <typename T>
Result<Json> shape(Result<T> outcome) {
  return outcome.map([](const T& answer) { return to_json(answer); });
}

// No monitor becomes JSON null, not an error.
Result<Json> optional_monitor(Result<std::optional<Monitor>> outcome) {
  return outcome.map([](const std::optional<Monitor>& monitor) {
    return monitor ? to_json(*monitor) : Json(nullptr);
  });
}

// Keeps the order the window reported; no monitors give an empty JSON array.
Result<Json> monitor_list(Result<std::vector<Monitor>> outcome) {
  return outcome.map([](const std::vector<Monitor>& monitors) {
    Json list = Json::array();
    for (const auto& monitor : monitors) list.push_back(to_json(monitor));
    return list;
  });
}

// Double-clicking a page-drawn title bar maximises only windows the user may resize.
Result<void> internal_toggle_maximize(Window& window) {
  auto resizable = window.is_resizable();
  // A failing resizability query becomes the call's error.
  if (!resizable) return tl::unexpected(resizable.error());
  // Not resizable: the call succeeds and the window stays as it is.
  if (!*resizable) return {};
  return window.toggle_maximize();
}

// Lists every window's label, not only the caller's, so it needs no calling window and skips
// on_window.
Result<Json> all_window_labels(Invoke& invoke) {
  Json labels = Json::array();
  for (const auto& window : invoke.app.windows()) labels.push_back(window->label());
  return labels;
}

// Matched by exact name against the part of the key after the bar.
constexpr CoreCommand WINDOW_COMMANDS[] = {
    {"close", [](Invoke& i) { return on_window(i, [](Window& w) { return done(w.close()); }); }},
    {"minimize",
     [](Invoke& i) { return on_window(i, [](Window& w) { return done(w.minimize()); }); }},
    {"toggle_maximize",
     [](Invoke& i) { return on_window(i, [](Window& w) { return done(w.toggle_maximize()); }); }},
    {"internal_toggle_maximize",
     [](Invoke& i) {
       // Unlike toggle_maximize, this one checks is_resizable first.
       return on_window(i, [](Window& w) { return done(internal_toggle_maximize(w)); });
     }},
    {"start_dragging",
     [](Invoke& i) { return on_window(i, [](Window& w) { return done(w.start_dragging()); }); }},
    {"is_focused",
     [](Invoke& i) { return on_window(i, [](Window& w) { return value(w.is_focused()); }); }},
    {"is_fullscreen",
     [](Invoke& i) { return on_window(i, [](Window& w) { return value(w.is_fullscreen()); }); }},
    {"is_maximized",
     [](Invoke& i) { return on_window(i, [](Window& w) { return value(w.is_maximized()); }); }},
    {"is_minimized",
     [](Invoke& i) { return on_window(i, [](Window& w) { return value(w.is_minimized()); }); }},
    {"is_visible",
     [](Invoke& i) { return on_window(i, [](Window& w) { return value(w.is_visible()); }); }},
    {"is_decorated",
     [](Invoke& i) { return on_window(i, [](Window& w) { return value(w.is_decorated()); }); }},
    {"is_resizable",
     [](Invoke& i) { return on_window(i, [](Window& w) { return value(w.is_resizable()); }); }},
    {"is_maximizable",
     [](Invoke& i) { return on_window(i, [](Window& w) { return value(w.is_maximizable()); }); }},
    {"is_minimizable",
     [](Invoke& i) { return on_window(i, [](Window& w) { return value(w.is_minimizable()); }); }},
    {"is_closable",
     [](Invoke& i) { return on_window(i, [](Window& w) { return value(w.is_closable()); }); }},
    {"is_enabled",
     [](Invoke& i) { return on_window(i, [](Window& w) { return value(w.is_enabled()); }); }},
    {"is_always_on_top",
     [](Invoke& i) { return on_window(i, [](Window& w) { return value(w.is_always_on_top()); }); }},
    {"title", [](Invoke& i) { return on_window(i, [](Window& w) { return value(w.title()); }); }},
    {"inner_size",
     [](Invoke& i) { return on_window(i, [](Window& w) { return shape(w.inner_size()); }); }},
    {"outer_size",
     [](Invoke& i) { return on_window(i, [](Window& w) { return shape(w.outer_size()); }); }},
    {"inner_position",
     [](Invoke& i) { return on_window(i, [](Window& w) { return shape(w.inner_position()); }); }},
    {"outer_position",
     [](Invoke& i) { return on_window(i, [](Window& w) { return shape(w.outer_position()); }); }},
    {"scale_factor",
     [](Invoke& i) { return on_window(i, [](Window& w) { return value(w.scale_factor()); }); }},
    {"current_monitor",
     [](Invoke& i) {
       // current_monitor and primary_monitor may find none, which the page sees as null.
       return on_window(i, [](Window& w) { return optional_monitor(w.current_monitor()); });
     }},
    {"primary_monitor",
     [](Invoke& i) {
       return on_window(i, [](Window& w) { return optional_monitor(w.primary_monitor()); });
     }},
    {"available_monitors",
     [](Invoke& i) {
       return on_window(i, [](Window& w) { return monitor_list(w.available_monitors()); });
     }},
    {"theme", [](Invoke& i) { return on_window(i, [](Window& w) { return shape(w.theme()); }); }},
    {"get_all_windows", &all_window_labels},
};

}  // namespace

std::span<const CoreCommand> window_commands() { return WINDOW_COMMANDS; }

}  // namespace ostrel::shell
