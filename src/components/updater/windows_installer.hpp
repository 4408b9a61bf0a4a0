#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "components/updater/installer_format.hpp"
#include "components/updater/updater_settings.hpp"

namespace ostrel::components::updater {

// What a Windows installer is started with besides its bytes.
struct WindowsInstall {
  std::string_view app_name;
  std::string_view version;
  InstallMode mode;
  const std::vector<std::string>& args;  // the program's arguments, for the relaunch
};

// An NSIS installer, an MSI package or a ZIP archive holding one: written to (or unpacked
// into) a new folder under the temporary folder, then the hook runs and the installer starts
// with its command line. Starting it belongs to the platform and ends the program where it
// succeeds; what returns is the reason it could not start, and the folder is removed.
tl::expected<void, std::string> run_windows_installer(InstallerFormat format,
                                                      std::span<const std::uint8_t> bytes,
                                                      const WindowsInstall& install,
                                                      const BeforeExitHook& before_exit);

}  // namespace ostrel::components::updater
