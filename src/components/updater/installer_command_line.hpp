#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/updater/updater_settings.hpp"

namespace ostrel::components::updater {

// A program and its parameters, as a shell "open" would start them.
struct InstallerCommand {
  std::string program;
  std::string parameters;
};

// Unchanged unless empty or holding a space, a tab or '/'; such an argument is wrapped in
// double quotes, with '\' before each inner quote and the backslashes before a quote doubled.
std::string quote_installer_argument(std::string_view argument);

// "/P" (passive) or "/S" (quiet) or nothing (basic UI), "/UPDATE", "/R" (not for basic UI),
// "/ARGS" and the program's arguments, each quoted as above. The program always relaunches.
InstallerCommand nsis_command(const std::string& installer, InstallMode mode,
                              const std::vector<std::string>& args);

// msiexec under SYSTEMROOT (or on the search path) with "/i", the package, the mode,
// "/promptrestart" and the relaunch properties carrying the program's arguments.
InstallerCommand msi_command(const std::string& package, InstallMode mode,
                             const std::vector<std::string>& args,
                             const std::optional<std::string>& system_root);

}  // namespace ostrel::components::updater
