/*
 * Builds the command grant table, limited to the main window: commands the "core" default set
 * expands to go to local content, and HOSTED_APP_COMMANDS go to pages matching the hosted origin.
 * If the catalogue lacks that set, or the origin fails to compile, the error text is returned
 * instead.
 */
#include "app/context/grants.hpp"

namespace ostrel::app {
namespace {

constexpr std::string_view CORE_MANIFEST = "core";

}  // namespace

tl::expected<GrantTable, std::string> build_grant_table(const PermissionCatalogue& catalogue,
                                                        std::string_view hosted_origin) {
  const auto local_commands = expand_default_set(catalogue, CORE_MANIFEST);
  if (!local_commands) {
    return tl::make_unexpected(local_commands.error());
  }
  auto pattern = UrlPattern::compile(hosted_origin);
  if (!pattern) {
    return tl::make_unexpected(pattern.error());
  }
  const GlobPattern main_window(MAIN_WINDOW_GLOB);

  GrantTable grants;
  for (const auto& command : *local_commands) {
    grants[command].push_back(
        CommandGrant{.context = LocalContent{}, .windows = {main_window}, .webviews = {}});
  }
  const RemoteUrls hosted{.pattern = *pattern, .source = std::string(hosted_origin)};
  // A key in both lists, such as plugin:event|listen, ends up with two grants, one for each
  // context.
  for (const auto command : HOSTED_APP_COMMANDS) {
    grants[std::string(command)].push_back(
        CommandGrant{.context = hosted, .windows = {main_window}, .webviews = {}});
  }
  return grants;
}

}  // namespace ostrel::app
