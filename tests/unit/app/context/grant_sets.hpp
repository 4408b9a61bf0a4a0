/*
 * Lists by hand the command keys the tests expect the access rules to grant in the main window:
 * one set for local content and one for pages of the hosted origin. The tests compare the built
 * grant table and admit_call results against these literal sets, so a change to the catalogue
 * shows up as a failing test. Local keys are formed as "plugin:" + module + "|" + command.
 */
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::app::grant_sets {

// The 92 commands that local content in the main window may call, written out by module.
inline std::set<std::string> local_app() {
  // The module names carry no prefix; the loop below adds it. The counts are 8 + 4 + 5 + 22 + 8 +
  // 1 + 12 + 4 + 28 = 92.
  const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> modules = {
      {"app",
       {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
        "supports_multiple_windows", "version", "shell_version"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu",
       {"append",
        "create_default",
        "get",
        "insert",
        "is_checked",
        "is_enabled",
        "items",
        "new",
        "popup",
        "prepend",
        "remove",
        "remove_at",
        "set_accelerator",
        "set_as_app_menu",
        "set_as_help_menu_for_nsapp",
        "set_as_window_menu",
        "set_as_windows_menu_for_nsapp",
        "set_checked",
        "set_enabled",
        "set_icon",
        "set_text",
        "text"}},
      {"path",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
        "resolve_directory"}},
      {"resources", {"close"}},
      {"tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
        "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
        "set_title", "set_tooltip", "set_visible"}},
      {"webview",
       {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"window",
       {"activity_name",      "available_monitors", "current_monitor", "cursor_position",
        "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
        "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
        "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
        "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
        "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
        "scale_factor",       "scene_identifier",   "theme",           "title"}},
  };
  // A set, so writing order does not matter; for example, "window" and "title" become
  // "plugin:window|title".
  std::set<std::string> keys;
  for (const auto& [module, commands] : modules) {
    for (const auto command : commands) {
      keys.insert("plugin:" + std::string(module) + "|" + std::string(command));
    }
  }
  return keys;
}

// The 14 commands that pages of the hosted origin in the main window may call.
inline std::set<std::string> hosted_app() {
  // The app's own commands carry no prefix. Five entries (event listen and unlisten, plus window
  // internal_toggle_maximize, is_fullscreen and is_maximized) are also in the local set, so the
  // union has 92 + 14 - 5 = 101 keys.
  return {"ai_bridge_call",
          "ai_bridge_info",
          "ai_bridge_pick_folder",
          "desktop_notify",
          "desktop_set_badge",
          "plugin:event|listen",
          "plugin:event|unlisten",
          "plugin:window|close",
          "plugin:window|minimize",
          "plugin:window|toggle_maximize",
          "plugin:window|start_dragging",
          "plugin:window|internal_toggle_maximize",
          "plugin:window|is_fullscreen",
          "plugin:window|is_maximized"};
}

}  // namespace ostrel::app::grant_sets
