#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <variant>
#include <vector>

#include "app/context/glob_pattern.hpp"
#include "app/context/permission_catalogue.hpp"
#include "app/context/url_pattern.hpp"

namespace ostrel::app {

// Pages the shell itself serves, or whose address shares scheme, host and port with the
// front-end address.
struct LocalContent {};

// Pages whose URL matches a pattern; the source text is kept for messages and inspection.
struct RemoteUrls {
  UrlPattern pattern;
  std::string source;
};

using GrantContext = std::variant<LocalContent, RemoteUrls>;

// Admits a call when its context matches the calling page and one of the patterns matches
// the calling web view's label or the label of the window holding it.
struct CommandGrant {
  GrantContext context;
  std::vector<GlobPattern> windows;
  std::vector<GlobPattern> webviews;
};

// Grants by command key exactly as a page sends it: compared byte for byte.
using GrantTable = std::map<std::string, std::vector<CommandGrant>, std::less<>>;
// Refusals, in the same shape; the program refuses nothing by table.
using DenyTable = GrantTable;

// The only window any grant names.
inline constexpr std::string_view MAIN_WINDOW_GLOB = "main";

// What the hosted page may call beyond the core defaults: the program's own commands, event
// subscriptions, and the controls of the title bar the page draws itself.
inline constexpr std::array<std::string_view, 14> HOSTED_APP_COMMANDS = {
    "ai_bridge_call",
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
    "plugin:window|is_maximized",
};

// Local content in "main" gets the core default set; pages matching hosted_origin
// ("https://host[:port]") in "main" get HOSTED_APP_COMMANDS.
tl::expected<GrantTable, std::string> build_grant_table(const PermissionCatalogue& catalogue,
                                                        std::string_view hosted_origin);

}  // namespace ostrel::app
