#include "components/updater/installer_start.hpp"

namespace ostrel::components::updater {
namespace {

constexpr std::string_view NO_ASSOCIATED_APPLICATION =
    "no application is associated with the installer";

}  // namespace

// Linux has nothing that runs NSIS or MSI installers; releases for it ship the executable.
std::string start_installer(const InstallerCommand& /*command*/) {
  return std::string(NO_ASSOCIATED_APPLICATION);
}

}  // namespace ostrel::components::updater
