#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace ostrel::components::updater {

enum class InstallerFormat {
  Zip,         // an archive that holds the installer
  Executable,  // "MZ": an NSIS installer
  Msi,         // an MSI package
  Elf,         // a Linux executable that replaces the running program
};

// Tells the installer by its first bytes; absent when the bytes are no installer.
std::optional<InstallerFormat> detect_installer_format(std::span<const std::uint8_t> bytes);

}  // namespace ostrel::components::updater
