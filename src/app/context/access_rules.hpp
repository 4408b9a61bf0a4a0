#pragma once

#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "app/context/grants.hpp"
#include "app/context/permission_catalogue.hpp"
#include "base/url/url.hpp"

namespace ostrel::app {

// What the permission gate consults for every page-to-shell call.
struct AccessRules {
  PermissionCatalogue catalogue;
  GrantTable grants;
  DenyTable denies;
  // The program's own commands need a grant like the components' commands do.
  bool own_commands_gated = true;
};

tl::expected<AccessRules, std::string> build_access_rules(PermissionCatalogue catalogue,
                                                          std::string_view hosted_origin);

// One page-to-shell call as the gate sees it.
struct GateRequest {
  std::string_view command;  // the key exactly as the page sent it
  std::string_view window_label;
  std::string_view webview_label;
  const base::Url& page_url;
  bool local_content;
};

// The grants that admit the call (pointing into rules), or the refusal text the page gets.
tl::expected<std::vector<const CommandGrant*>, std::string> admit_call(const AccessRules& rules,
                                                                       const GateRequest& request);

// A page is local content when its URL has the front-end address's scheme, host and port.
bool is_local_content(const base::Url& page_url, const base::Url& frontend_address);

}  // namespace ostrel::app
