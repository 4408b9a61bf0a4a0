/*
 * Builds the access rules from the permission catalogue and decides whether one page call is
 * admitted. admit_call checks deny records first, then collects every grant whose context and
 * placement both match. A non-empty list admits the call. Only when own commands are ungated can
 * local content call the program's own commands with no grant. Every refusal carries the shell's
 * not-allowed text for the command.
 */
#include "app/context/access_rules.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "shell/invoke.hpp"

namespace ostrel::app {
namespace {

constexpr std::string_view COMPONENT_PREFIX = "plugin:";

// A grant for remote URLs matches by its URL pattern alone; any other context matches only calls
// from local content.
bool context_matches(const GrantContext& context, const GateRequest& request) {
  if (const auto* remote = std::get_if<RemoteUrls>(&context)) {
    return remote->pattern.matches(request.page_url);
  }
  return request.local_content;
}

bool placement_matches(const CommandGrant& grant, const GateRequest& request) {
  // A grant placed on either the calling web view or its window counts; an empty pattern list
  // matches nothing.
  const auto any_match = [](const std::vector<GlobPattern>& patterns, std::string_view label) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const GlobPattern& pattern) { return pattern.matches(label); });
  };
  return any_match(grant.webviews, request.webview_label) ||
         any_match(grant.windows, request.window_label);
}

tl::unexpected<std::string> refuse(const GateRequest& request) {
  return tl::make_unexpected(fmt::format(shell::COMMAND_NOT_ALLOWED, request.command));
}

}  // namespace

tl::expected<AccessRules, std::string> build_access_rules(PermissionCatalogue catalogue,
                                                          std::string_view hosted_origin) {
  auto grants = build_grant_table(catalogue, hosted_origin);
  if (!grants) {
    return tl::make_unexpected(grants.error());
  }
  // Starts with no deny records and own commands gated, so every command needs a grant.
  return AccessRules{.catalogue = std::move(catalogue),
                     .grants = std::move(*grants),
                     .denies = {},
                     .own_commands_gated = true};
}

tl::expected<std::vector<const CommandGrant*>, std::string> admit_call(const AccessRules& rules,
                                                                       const GateRequest& request) {
  // A matching deny record refuses the call whatever the grants say. Deny records are checked by
  // context only, not by placement.
  if (const auto denied = rules.denies.find(request.command); denied != rules.denies.end()) {
    const auto& records = denied->second;
    if (std::any_of(records.begin(), records.end(), [&](const CommandGrant& record) {
          return context_matches(record.context, request);
        })) {
      return refuse(request);
    }
  }

  std::vector<const CommandGrant*> matching;
  if (const auto granted = rules.grants.find(request.command); granted != rules.grants.end()) {
    for (const auto& record : granted->second) {
      if (context_matches(record.context, request) && placement_matches(record, request)) {
        matching.push_back(&record);
      }
    }
  }
  if (!matching.empty()) {
    return matching;
  }
  // Without the gate flag, the program's own commands from local content need no grant.
  const bool own_command = !request.command.starts_with(COMPONENT_PREFIX);
  if (own_command && !rules.own_commands_gated && request.local_content) {
    // Returns an empty list: the call is admitted with no grant behind it.
    return matching;
  }
  return refuse(request);
}

bool is_local_content(const base::Url& page_url, const base::Url& frontend_address) {
  // Path, query and user info are ignored, so every page on the front-end scheme, host and port is
  // local.
  return page_url.scheme() == frontend_address.scheme() &&
         page_url.host() == frontend_address.host() && page_url.port() == frontend_address.port();
}

}  // namespace ostrel::app
