/*
 * Reads the updater's JSON configuration into an UpdaterConfig and stops at the first fault it
 * finds. The endpoints are checked first, then the public key, then the install mode, and each
 * fault comes back as text under one common prefix.
 */
#include "components/updater/updater_config.hpp"

#include <fmt/format.h>

namespace ostrel::components::updater {
namespace {

constexpr std::string_view INVALID_CONFIG = "invalid updater configuration: {}";

// Wraps a reason in the common prefix: "`pubkey` must be text" becomes "invalid updater
// configuration: `pubkey` must be text".
tl::unexpected<std::string> invalid(std::string_view reason) {
  return tl::unexpected(fmt::format(INVALID_CONFIG, reason));
}

// A missing or null "windows", or a missing or null "installMode" inside it, means passive; any
// other value that is not one of the three names, a number included, is an error.
tl::expected<InstallMode, std::string> read_install_mode(const base::Json& config) {
  const auto windows = config.find("windows");
  if (windows == config.end() || windows->is_null()) return InstallMode::Passive;
  if (!windows->is_object()) return invalid("`windows` must be an object");
  const auto mode = windows->find("installMode");
  if (mode == windows->end() || mode->is_null()) return InstallMode::Passive;
  if (*mode == "passive") return InstallMode::Passive;
  if (*mode == "quiet") return InstallMode::Quiet;
  if (*mode == "basicUi") return InstallMode::BasicUi;
  return invalid("`installMode` must be \"basicUi\", \"quiet\" or \"passive\"");
}

}  // namespace

tl::expected<UpdaterConfig, std::string> read_updater_config(const base::Json& config) {
  if (!config.is_object()) return invalid("it must be an object");
  UpdaterConfig result;

  const auto endpoints = config.find("endpoints");
  if (endpoints != config.end() && !endpoints->is_null()) {
    if (!endpoints->is_array()) return invalid("`endpoints` must be an array of URLs");
    for (const auto& endpoint : *endpoints) {
      if (!endpoint.is_string()) return invalid("`endpoints` must be an array of URLs");
      auto url = base::Url::parse(endpoint.get<std::string>());
      if (!url)
        return invalid(fmt::format("endpoint {}: {}", base::write_json(endpoint), url.error()));
      if (url->scheme() != "https") {
        return invalid(fmt::format("endpoint {} does not use https", base::write_json(endpoint)));
      }
      result.endpoints.push_back(std::move(*url));
    }
  }

  const auto pubkey = config.find("pubkey");
  // Unlike the other keys this one is required; empty text still passes.
  if (pubkey == config.end() || !pubkey->is_string()) return invalid("`pubkey` must be text");
  result.pubkey = pubkey->get<std::string>();

  auto mode = read_install_mode(config);
  if (!mode) return tl::unexpected(mode.error());
  result.install_mode = *mode;
  return result;
}

}  // namespace ostrel::components::updater
