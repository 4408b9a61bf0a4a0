/*
 * Turns the manifest sources into a catalogue of allow-/deny- permission entries and default sets,
 * and expands a default set into the command keys pages send. Each command gets an allow- and a
 * deny- entry named in kebab case, and build_permission_catalogue also adds the opener's scoped
 * URL permission. expand_default_set walks a set's members in order, recursing into
 * "<manifest>:default" references and translating each allowed command through page_command_key.
 */
#include "app/context/permission_catalogue.hpp"

#include <algorithm>

#include "app/context/permission_manifests.hpp"

namespace ostrel::app {
namespace {

constexpr std::string_view ALLOW_PREFIX = "allow-";
constexpr std::string_view DENY_PREFIX = "deny-";
constexpr std::string_view CORE_PREFIX = "core:";

// Only underscores change: "remove_at" becomes "remove-at", so default members must be spelled
// that way to be found.
std::string kebab_case(std::string_view command) {
  std::string name(command);
  std::replace(name.begin(), name.end(), '_', '-');
  return name;
}

void add_pair(PermissionManifest& manifest, const PermissionPair& pair) {
  auto allow = std::string(ALLOW_PREFIX) + std::string(pair.name);
  auto deny = std::string(DENY_PREFIX) + std::string(pair.name);
  manifest.permissions.emplace(allow,
                               PermissionEntry{.identifier = allow,
                                               .allowed_commands = {std::string(pair.command)},
                                               .denied_commands = {},
                                               .allowed_scope = std::nullopt});
  manifest.permissions.emplace(deny, PermissionEntry{.identifier = deny,
                                                     .allowed_commands = {},
                                                     .denied_commands = {std::string(pair.command)},
                                                     .allowed_scope = std::nullopt});
}

PermissionManifest build_manifest(const ManifestSource& source) {
  PermissionManifest manifest;
  for (const auto command : source.commands) {
    const auto name = kebab_case(command);
    add_pair(manifest, {.name = name, .command = command});
  }
  // Aliases come after the generated pairs, and map emplace keeps an existing key, so an alias
  // whose name matches a generated one is dropped.
  for (const auto& alias : source.aliases) {
    add_pair(manifest, alias);
  }
  // A source without default members leaves default_set empty, and expand_default_set then fails
  // for that manifest.
  if (source.default_members) {
    manifest.default_set = PermissionGroup{
        .identifier = std::string(DEFAULT_SET),
        .description = "",
        .members = {source.default_members->begin(), source.default_members->end()}};
  }
  return manifest;
}

PermissionEntry default_urls_entry() {
  std::vector<base::Json> scope;
  for (const auto pattern : default_url_patterns()) {
    scope.push_back({{"url", pattern}});
  }
  return PermissionEntry{.identifier = std::string(DEFAULT_URLS_PERMISSION),
                         .allowed_commands = {},
                         .denied_commands = {},
                         .allowed_scope = std::move(scope)};
}

}  // namespace

PermissionCatalogue build_permission_catalogue() {
  PermissionCatalogue catalogue;
  for (const auto& source : permission_manifests()) {
    catalogue.emplace(source.key, build_manifest(source));
  }
  // The lookup is dereferenced directly, so permission_manifests must hold a manifest under
  // DEFAULT_URLS_MANIFEST.
  catalogue.find(DEFAULT_URLS_MANIFEST)
      ->second.permissions.emplace(DEFAULT_URLS_PERMISSION, default_urls_entry());
  return catalogue;
}

// ("core:window", "close") gives "plugin:window|close", ("dialog", "message") gives
// "plugin:dialog|message", and the app manifest's "desktop_notify" stays bare.
std::string page_command_key(std::string_view manifest_key, std::string_view command) {
  if (manifest_key == APP_MANIFEST) {
    return std::string(command);
  }
  if (manifest_key.starts_with(CORE_PREFIX)) {
    manifest_key.remove_prefix(CORE_PREFIX.size());
  }
  return "plugin:" + std::string(manifest_key) + "|" + std::string(command);
}

tl::expected<std::vector<std::string>, std::string> expand_default_set(
    const PermissionCatalogue& catalogue, std::string_view manifest_key) {
  const auto manifest = catalogue.find(manifest_key);
  if (manifest == catalogue.end() || !manifest->second.default_set) {
    return tl::make_unexpected("no default set in " + std::string(manifest_key));
  }
  std::vector<std::string> commands;
  for (const auto& member : manifest->second.default_set->members) {
    // The last colon splits a reference: "core:path:default" names manifest "core:path" and group
    // "default". Only default groups can be referenced.
    const auto colon = member.rfind(':');
    if (colon != std::string::npos) {
      if (std::string_view(member).substr(colon + 1) != DEFAULT_SET) {
        return tl::make_unexpected("unknown group " + member);
      }
      // Nested commands are appended in member order, and an error from deeper in the chain is
      // returned unchanged.
      auto nested = expand_default_set(catalogue, std::string_view(member).substr(0, colon));
      if (!nested) {
        return nested;
      }
      commands.insert(commands.end(), nested->begin(), nested->end());
      continue;
    }
    const auto entry = manifest->second.permissions.find(member);
    if (entry == manifest->second.permissions.end()) {
      return tl::make_unexpected("unknown permission " + member + " in " +
                                 std::string(manifest_key));
    }
    // Only allowed_commands count; deny entries and scope-only entries such as allow-default-urls
    // add no keys.
    for (const auto& command : entry->second.allowed_commands) {
      commands.push_back(page_command_key(manifest_key, command));
    }
  }
  return commands;
}

}  // namespace ostrel::app
