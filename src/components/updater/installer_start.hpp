#pragma once

#include <string>

#include "components/updater/installer_command_line.hpp"

namespace ostrel::components::updater {

// Starts a Windows installer the way the desktop's shell opens a file, and ends the process
// with exit code 0 once it has started. Returns only when it could not start it, with the
// reason.
std::string start_installer(const InstallerCommand& command);

}  // namespace ostrel::components::updater
