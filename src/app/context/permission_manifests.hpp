#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace ostrel::app {

// The name of an allow-/deny- pair of entries and the command both govern.
struct PermissionPair {
  std::string_view name;
  std::string_view command;
};

// The source of one manifest: every command gets "allow-" and "deny-" entries named after it
// in kebab case.
struct ManifestSource {
  std::string_view key;
  std::span<const std::string_view> commands;
  // Pairs named otherwise than their command.
  std::span<const PermissionPair> aliases;
  std::optional<std::span<const std::string_view>> default_members;
};

// Every manifest of the catalogue.
std::span<const ManifestSource> permission_manifests();

// The opener's one scoped permission: the URL patterns it may open by default.
inline constexpr std::string_view DEFAULT_URLS_MANIFEST = "opener";
inline constexpr std::string_view DEFAULT_URLS_PERMISSION = "allow-default-urls";
std::span<const std::string_view> default_url_patterns();

}  // namespace ostrel::app
