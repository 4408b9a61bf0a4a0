#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "components/updater/updater_settings.hpp"

namespace ostrel::components::updater {

// "nsis", "msi", "deb", "rpm", "appimage" or "unknown".
std::string_view installer_kind_name(InstallerKind kind);

// The keys looked up in the release feed's "platforms", in order: target-arch-kind (only for
// a known kind), then target-arch.
std::vector<std::string> platform_entry_keys(const Platform& platform);

}  // namespace ostrel::components::updater
