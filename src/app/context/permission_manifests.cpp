/*
 * Declares, as constant tables, the command names and default-set members of each permission
 * manifest, and exposes them as spans for build_permission_catalogue. Each manifest is a
 * ManifestSource whose commands become allow-/deny- pairs. Its default members must name those
 * pairs in kebab case or reference another manifest's default set. The "core" manifest holds no
 * commands, only references, and grants.cpp expands it to decide what local content may call. The
 * tables have static storage, so the returned spans and string_views stay valid for the whole
 * program.
 */
#include "app/context/permission_manifests.hpp"

#include <array>

namespace ostrel::app {
namespace {

using Names = std::string_view[];

// The program's own commands. Their manifest has no default set, so expanding it fails;
// build_grant_table grants these bare names only to the hosted context, through
// HOSTED_APP_COMMANDS.
constexpr Names APP_COMMANDS = {"ai_bridge_call", "ai_bridge_info", "ai_bridge_pick_folder",
                                "desktop_notify", "desktop_set_badge"};

// Each member is a reference, split at its last colon into a manifest key and "default". Expanding
// "core" concatenates these nine sets in this order. Manifests outside "core:", such as dialog or
// opener, are not referenced here, so their defaults never reach build_grant_table.
constexpr Names CORE_DEFAULT = {
    "core:path:default",      "core:event:default", "core:window:default",
    "core:webview:default",   "core:app:default",   "core:image:default",
    "core:resources:default", "core:menu:default",  "core:tray:default"};

// shell_version reports the version of the desktop shell framework.
constexpr Names CORE_APP_COMMANDS = {"app_hide",
                                     "app_show",
                                     "bundle_type",
                                     "default_window_icon",
                                     "exit",
                                     "fetch_data_store_identifiers",
                                     "identifier",
                                     "name",
                                     "register_listener",
                                     "remove_data_store",
                                     "remove_listener",
                                     "set_app_theme",
                                     "set_dock_visibility",
                                     "shell_version",
                                     "supports_multiple_windows",
                                     "version"};
// Eight of the sixteen commands. app_hide, app_show, default_window_icon, exit, set_app_theme,
// set_dock_visibility and the two data store commands get pairs but are not default members.
constexpr Names CORE_APP_DEFAULT = {"allow-version",         "allow-name",
                                    "allow-shell-version",   "allow-identifier",
                                    "allow-bundle-type",     "allow-register-listener",
                                    "allow-remove-listener", "allow-supports-multiple-windows"};

// Expand to plugin:event|emit, plugin:event|emit_to, plugin:event|listen and
// plugin:event|unlisten.
constexpr Names CORE_EVENT_COMMANDS = {"emit", "emit_to", "listen", "unlisten"};
// All four event commands. The order here sets their order in the expanded list, while the
// catalogue map itself stays sorted by identifier.
constexpr Names CORE_EVENT_DEFAULT = {"allow-listen", "allow-unlisten", "allow-emit",
                                      "allow-emit-to"};

// "new" also appears in the menu and tray manifests; page keys keep them apart as
// plugin:image|new, plugin:menu|new and plugin:tray|new.
constexpr Names CORE_IMAGE_COMMANDS = {"from_bytes", "from_path", "new", "rgba", "size"};
// Covers every image command.
constexpr Names CORE_IMAGE_DEFAULT = {"allow-new", "allow-from-bytes", "allow-from-path",
                                      "allow-rgba", "allow-size"};

// Names ending in _for_nsapp convert like any other, e.g. allow-set-as-help-menu-for-nsapp, since
// kebab_case only swaps underscores.
constexpr Names CORE_MENU_COMMANDS = {"append",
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
                                      "text"};
// All twenty-two menu commands are members, in an order unrelated to the command list.
constexpr Names CORE_MENU_DEFAULT = {"allow-new",
                                     "allow-append",
                                     "allow-prepend",
                                     "allow-insert",
                                     "allow-remove",
                                     "allow-remove-at",
                                     "allow-items",
                                     "allow-get",
                                     "allow-popup",
                                     "allow-create-default",
                                     "allow-set-as-app-menu",
                                     "allow-set-as-window-menu",
                                     "allow-text",
                                     "allow-set-text",
                                     "allow-is-enabled",
                                     "allow-set-enabled",
                                     "allow-set-accelerator",
                                     "allow-set-as-windows-menu-for-nsapp",
                                     "allow-set-as-help-menu-for-nsapp",
                                     "allow-is-checked",
                                     "allow-set-checked",
                                     "allow-set-icon"};

// "resolve_directory" and "is_absolute" become allow-resolve-directory and allow-is-absolute.
constexpr Names CORE_PATH_COMMANDS = {"basename", "dirname",   "extname", "is_absolute",
                                      "join",     "normalize", "resolve", "resolve_directory"};
// All eight path commands are default members.
constexpr Names CORE_PATH_DEFAULT = {
    "allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
    "allow-dirname",           "allow-extname", "allow-basename",  "allow-is-absolute"};

// A single command, so this manifest holds just allow-close and deny-close, with page key
// plugin:resources|close, distinct from plugin:window|close.
constexpr Names CORE_RESOURCES_COMMANDS = {"close"};
constexpr Names CORE_RESOURCES_DEFAULT = {"allow-close"};

constexpr Names CORE_TRAY_COMMANDS = {"get_by_id",
                                      "new",
                                      "remove_by_id",
                                      "set_icon",
                                      "set_icon_as_template",
                                      "set_icon_with_as_template",
                                      "set_menu",
                                      "set_show_menu_on_left_click",
                                      "set_temp_dir_path",
                                      "set_title",
                                      "set_tooltip",
                                      "set_visible"};
// Names all twelve tray commands. A spelling that differs from a command's kebab form makes
// expand_default_set fail with "unknown permission".
constexpr Names CORE_TRAY_DEFAULT = {"allow-new",
                                     "allow-get-by-id",
                                     "allow-remove-by-id",
                                     "allow-set-icon",
                                     "allow-set-menu",
                                     "allow-set-tooltip",
                                     "allow-set-title",
                                     "allow-set-visible",
                                     "allow-set-temp-dir-path",
                                     "allow-set-icon-as-template",
                                     "allow-set-icon-with-as-template",
                                     "allow-set-show-menu-on-left-click"};

// Eighteen webview commands, of which only the four listed below are default members.
// create_webview, reparent, print and the set_ commands get pairs only.
constexpr Names CORE_WEBVIEW_COMMANDS = {"clear_all_browsing_data",
                                         "create_webview",
                                         "create_webview_window",
                                         "get_all_webviews",
                                         "internal_toggle_devtools",
                                         "print",
                                         "reparent",
                                         "set_webview_auto_resize",
                                         "set_webview_background_color",
                                         "set_webview_focus",
                                         "set_webview_position",
                                         "set_webview_size",
                                         "set_webview_zoom",
                                         "webview_close",
                                         "webview_hide",
                                         "webview_position",
                                         "webview_show",
                                         "webview_size"};
// Expand to plugin:webview|get_all_webviews, plugin:webview|webview_position,
// plugin:webview|webview_size and plugin:webview|internal_toggle_devtools.
constexpr Names CORE_WEBVIEW_DEFAULT = {"allow-get-all-webviews", "allow-webview-position",
                                        "allow-webview-size", "allow-internal-toggle-devtools"};

// Every command here gets an allow-/deny- pair whether or not a default set names it. In
// build_grant_table, close, minimize, toggle_maximize and start_dragging reach a page only through
// HOSTED_APP_COMMANDS, as plugin:window|close and so on.
constexpr Names CORE_WINDOW_COMMANDS = {"activity_name",
                                        "available_monitors",
                                        "center",
                                        "close",
                                        "create",
                                        "current_monitor",
                                        "cursor_position",
                                        "destroy",
                                        "get_all_windows",
                                        "hide",
                                        "inner_position",
                                        "inner_size",
                                        "internal_toggle_maximize",
                                        "is_always_on_top",
                                        "is_closable",
                                        "is_decorated",
                                        "is_enabled",
                                        "is_focused",
                                        "is_fullscreen",
                                        "is_maximizable",
                                        "is_maximized",
                                        "is_minimizable",
                                        "is_minimized",
                                        "is_resizable",
                                        "is_visible",
                                        "maximize",
                                        "minimize",
                                        "monitor_from_point",
                                        "outer_position",
                                        "outer_size",
                                        "primary_monitor",
                                        "request_user_attention",
                                        "scale_factor",
                                        "scene_identifier",
                                        "set_always_on_bottom",
                                        "set_always_on_top",
                                        "set_background_color",
                                        "set_badge_count",
                                        "set_badge_label",
                                        "set_closable",
                                        "set_content_protected",
                                        "set_cursor_grab",
                                        "set_cursor_icon",
                                        "set_cursor_position",
                                        "set_cursor_visible",
                                        "set_decorations",
                                        "set_effects",
                                        "set_enabled",
                                        "set_focus",
                                        "set_focusable",
                                        "set_fullscreen",
                                        "set_fullscreen_on_monitor",
                                        "set_icon",
                                        "set_ignore_cursor_events",
                                        "set_max_size",
                                        "set_maximizable",
                                        "set_min_size",
                                        "set_minimizable",
                                        "set_overlay_icon",
                                        "set_position",
                                        "set_progress_bar",
                                        "set_resizable",
                                        "set_shadow",
                                        "set_simple_fullscreen",
                                        "set_size",
                                        "set_size_constraints",
                                        "set_skip_taskbar",
                                        "set_theme",
                                        "set_title",
                                        "set_title_bar_style",
                                        "set_visible_on_all_workspaces",
                                        "show",
                                        "start_dragging",
                                        "start_resize_dragging",
                                        "theme",
                                        "title",
                                        "toggle_maximize",
                                        "unmaximize",
                                        "unminimize"};
// Twenty-eight members. None is a set_ command, and none of show, hide, close, create or destroy
// is included; allow-internal-toggle-maximize is the one member that changes window state.
constexpr Names CORE_WINDOW_DEFAULT = {
    "allow-get-all-windows",    "allow-scale-factor",
    "allow-inner-position",     "allow-outer-position",
    "allow-inner-size",         "allow-outer-size",
    "allow-is-fullscreen",      "allow-is-minimized",
    "allow-is-maximized",       "allow-is-focused",
    "allow-is-decorated",       "allow-is-resizable",
    "allow-is-maximizable",     "allow-is-minimizable",
    "allow-is-closable",        "allow-is-visible",
    "allow-is-enabled",         "allow-title",
    "allow-current-monitor",    "allow-primary-monitor",
    "allow-monitor-from-point", "allow-available-monitors",
    "allow-cursor-position",    "allow-theme",
    "allow-is-always-on-top",   "allow-activity-name",
    "allow-scene-identifier",   "allow-internal-toggle-maximize"};

// register and unregister get pairs, but only allow-get-current is a default member, and "core"
// does not reference this manifest.
constexpr Names DEEP_LINK_COMMANDS = {"get_current", "is_registered", "register", "unregister"};
// Expands to plugin:deep-link|get_current when this set is expanded directly.
constexpr Names DEEP_LINK_DEFAULT = {"allow-get-current"};

// "ask" and "confirm" are message boxes too, so their permissions govern "message".
constexpr Names DIALOG_COMMANDS = {"message", "open", "save"};
// Adds allow-ask/deny-ask and allow-confirm/deny-confirm entries whose allowed or denied command
// is "message", so expanding through them yields plugin:dialog|message.
constexpr PermissionPair DIALOG_ALIASES[] = {{"ask", "message"}, {"confirm", "message"}};
// The aliases are not default members; allow-message alone covers the command that ask and confirm
// govern.
constexpr Names DIALOG_DEFAULT = {"allow-message", "allow-save", "allow-open"};

// One command, giving allow-log, deny-log and page key plugin:log|log.
constexpr Names LOG_COMMANDS = {"log"};
constexpr Names LOG_DEFAULT = {"allow-log"};

// register_listener and remove_listener also exist in core:app; their page keys differ by module,
// plugin:notification|... versus plugin:app|....
constexpr Names NOTIFICATION_COMMANDS = {"batch",
                                         "cancel",
                                         "check_permissions",
                                         "create_channel",
                                         "delete_channel",
                                         "get_active",
                                         "get_pending",
                                         "is_permission_granted",
                                         "list_channels",
                                         "notify",
                                         "permission_state",
                                         "register_action_types",
                                         "register_listener",
                                         "remove_active",
                                         "remove_listener",
                                         "request_permission",
                                         "show"};
// Names all seventeen notification commands in kebab case, in an order of its own.
constexpr Names NOTIFICATION_DEFAULT = {"allow-is-permission-granted",
                                        "allow-request-permission",
                                        "allow-notify",
                                        "allow-register-action-types",
                                        "allow-register-listener",
                                        "allow-remove-listener",
                                        "allow-cancel",
                                        "allow-get-pending",
                                        "allow-remove-active",
                                        "allow-get-active",
                                        "allow-check-permissions",
                                        "allow-show",
                                        "allow-batch",
                                        "allow-list-channels",
                                        "allow-delete-channel",
                                        "allow-create-channel",
                                        "allow-permission-state"};

// open_path gets pairs but is not a default member.
constexpr Names OPENER_COMMANDS = {"open_path", "open_url", "reveal_item_in_dir"};
// allow-default-urls matches no command. build_permission_catalogue inserts it into this manifest
// with the URL scope, and without that insertion, expanding this set would fail on an unknown
// permission.
constexpr Names OPENER_DEFAULT = {"allow-open-url", "allow-reveal-item-in-dir",
                                  "allow-default-urls"};

// Four updater commands, giving keys such as plugin:updater|download_and_install.
constexpr Names UPDATER_COMMANDS = {"check", "download", "download_and_install", "install"};
// All four are default members; the last is allow-download-and-install, the kebab form of
// download_and_install.
constexpr Names UPDATER_DEFAULT = {"allow-check", "allow-download", "allow-install",
                                   "allow-download-and-install"};

// Page keys read plugin:window-state|save_window_state, because this key has no "core:" prefix to
// strip.
constexpr Names WINDOW_STATE_COMMANDS = {"filename", "restore_state", "save_window_state"};
// All three commands are default members, e.g. save_window_state as allow-save-window-state.
constexpr Names WINDOW_STATE_DEFAULT = {"allow-filename", "allow-restore-state",
                                        "allow-save-window-state"};

// Deduced as std::array<ManifestSource, 18>. The catalogue map orders by key, so position here
// only sets emplace order, and a repeated key would be dropped by emplace. "__app-acl__", "core"
// and "opener" must stay equal to APP_MANIFEST, the key grants.cpp expands, and
// DEFAULT_URLS_MANIFEST.
constexpr std::array MANIFESTS = {
    ManifestSource{"__app-acl__", APP_COMMANDS, {}, std::nullopt},
    ManifestSource{"core", {}, {}, CORE_DEFAULT},
    ManifestSource{"core:app", CORE_APP_COMMANDS, {}, CORE_APP_DEFAULT},
    ManifestSource{"core:event", CORE_EVENT_COMMANDS, {}, CORE_EVENT_DEFAULT},
    ManifestSource{"core:image", CORE_IMAGE_COMMANDS, {}, CORE_IMAGE_DEFAULT},
    ManifestSource{"core:menu", CORE_MENU_COMMANDS, {}, CORE_MENU_DEFAULT},
    ManifestSource{"core:path", CORE_PATH_COMMANDS, {}, CORE_PATH_DEFAULT},
    ManifestSource{"core:resources", CORE_RESOURCES_COMMANDS, {}, CORE_RESOURCES_DEFAULT},
    ManifestSource{"core:tray", CORE_TRAY_COMMANDS, {}, CORE_TRAY_DEFAULT},
    ManifestSource{"core:webview", CORE_WEBVIEW_COMMANDS, {}, CORE_WEBVIEW_DEFAULT},
    ManifestSource{"core:window", CORE_WINDOW_COMMANDS, {}, CORE_WINDOW_DEFAULT},
    ManifestSource{"deep-link", DEEP_LINK_COMMANDS, {}, DEEP_LINK_DEFAULT},
    ManifestSource{"dialog", DIALOG_COMMANDS, DIALOG_ALIASES, DIALOG_DEFAULT},
    ManifestSource{"log", LOG_COMMANDS, {}, LOG_DEFAULT},
    ManifestSource{"notification", NOTIFICATION_COMMANDS, {}, NOTIFICATION_DEFAULT},
    ManifestSource{"opener", OPENER_COMMANDS, {}, OPENER_DEFAULT},
    ManifestSource{"updater", UPDATER_COMMANDS, {}, UPDATER_DEFAULT},
    ManifestSource{"window-state", WINDOW_STATE_COMMANDS, {}, WINDOW_STATE_DEFAULT},
};

// Each pattern becomes a {"url": pattern} object in the scope of allow-default-urls.
constexpr Names DEFAULT_URL_PATTERNS = {"mailto:*", "tel:*", "http://*", "https://*"};

}  // namespace

// Returns a span over the static array, so callers may keep it for the program's lifetime.
std::span<const ManifestSource> permission_manifests() { return MANIFESTS; }

// Likewise a span over the static URL pattern table.
std::span<const std::string_view> default_url_patterns() { return DEFAULT_URL_PATTERNS; }

}  // namespace ostrel::app
