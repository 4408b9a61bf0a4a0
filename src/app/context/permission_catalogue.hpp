#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "base/json/json.hpp"

namespace ostrel::app {

// One permission: allows or denies commands by their bare names.
struct PermissionEntry {
  std::string identifier;
  std::vector<std::string> allowed_commands;
  std::vector<std::string> denied_commands;
  std::optional<std::vector<base::Json>> allowed_scope;
};

// A named list of members: permission identifiers of the same manifest, or references to
// another manifest's group written "<manifest key>:<group identifier>".
struct PermissionGroup {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;
};

struct PermissionManifest {
  std::optional<PermissionGroup> default_set;
  std::map<std::string, PermissionEntry, std::less<>> permissions;
};

// Manifests by key, in byte order of their keys.
using PermissionCatalogue = std::map<std::string, PermissionManifest, std::less<>>;

// The manifest of the program's own commands, which pages call by their bare names.
inline constexpr std::string_view APP_MANIFEST = "__app-acl__";
inline constexpr std::string_view DEFAULT_SET = "default";

PermissionCatalogue build_permission_catalogue();

// The name a page calls a manifest's command by: "plugin:<module>|<command>", where the module
// of a core manifest is its key without "core:"; the bare name for the program's own commands.
std::string page_command_key(std::string_view manifest_key, std::string_view command);

// The commands a manifest's default set allows, by the names pages call them, following
// references into other manifests. Fails on a member the catalogue does not hold.
tl::expected<std::vector<std::string>, std::string> expand_default_set(
    const PermissionCatalogue& catalogue, std::string_view manifest_key);

}  // namespace ostrel::app
