/*
 * Describes the running build as Linux on x86_64 packaged as an AppImage, and derives from it the
 * keys for its entry in the release feed.
 */
#include "components/updater/platform.hpp"

namespace ostrel::components::updater {

Platform this_platform() { return Platform{"linux", "x86_64", InstallerKind::AppImage}; }

std::string_view installer_kind_name(InstallerKind kind) {
  switch (kind) {
    case InstallerKind::Nsis:
      return "nsis";
    case InstallerKind::Msi:
      return "msi";
    case InstallerKind::Deb:
      return "deb";
    case InstallerKind::Rpm:
      return "rpm";
    case InstallerKind::AppImage:
      return "appimage";
    case InstallerKind::Unknown:
      break;
  }
  // Reached for Unknown and for any value outside the listed cases.
  return "unknown";
}

// Example: linux, x86_64, AppImage gives linux-x86_64-appimage, then linux-x86_64.
std::vector<std::string> platform_entry_keys(const Platform& platform) {
  const std::string target_arch = platform.target + "-" + platform.arch;
  std::vector<std::string> keys;
  if (platform.installer_kind != InstallerKind::Unknown) {
    keys.push_back(target_arch + "-" + std::string(installer_kind_name(platform.installer_kind)));
  }
  keys.push_back(target_arch);
  return keys;
}

}  // namespace ostrel::components::updater
