#pragma once

#include <string>
#include <tl/expected.hpp>
#include <vector>

#include "base/json/json.hpp"
#include "base/url/url.hpp"
#include "components/updater/updater_settings.hpp"

namespace ostrel::components::updater {

// The "updater" entry of the component configuration.
struct UpdaterConfig {
  std::vector<base::Url> endpoints;
  std::string pubkey;
  InstallMode install_mode = InstallMode::Passive;
};

// {"endpoints": [https URL...], "pubkey": text, "windows": {"installMode": mode}}; "windows"
// and its member may be left out, and the mode is then "passive".
tl::expected<UpdaterConfig, std::string> read_updater_config(const base::Json& config);

}  // namespace ostrel::components::updater
