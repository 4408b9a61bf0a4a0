/*
 * Puts a downloaded Windows installer on disk and starts it. The bytes are written as one
 * installer file, or unpacked from a ZIP archive, into a fresh update folder; then the hook runs,
 * the command line is built for MSI or NSIS and the platform start is tried. The start returns
 * only on failure, so the result is always an error, and the folder is removed at that point.
 */
#include "components/updater/windows_installer.hpp"

#include <filesystem>
#include <system_error>

#include "base/environment/environment.hpp"
#include "components/updater/installer_command_line.hpp"
#include "components/updater/installer_files.hpp"
#include "components/updater/installer_start.hpp"

namespace ostrel::components::updater {
namespace {

constexpr std::string_view EXE_EXTENSION = ".exe";
constexpr std::string_view MSI_EXTENSION = ".msi";
constexpr std::string_view SYSTEM_ROOT = "SYSTEMROOT";

struct PreparedInstaller {
  std::filesystem::path folder;
  std::filesystem::path file;
};

void remove_folder(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// A ZIP is unpacked; otherwise the bytes become one file with .msi for an MSI package and .exe for
// anything else. When writing or unpacking fails, the new folder is removed before the error
// returns, so no half-written folder stays behind.
tl::expected<PreparedInstaller, std::string> prepare_installer(InstallerFormat format,
                                                               std::span<const std::uint8_t> bytes,
                                                               const WindowsInstall& install) {
  std::error_code no_temp;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(no_temp);
  auto folder = create_update_folder(no_temp ? "/tmp" : temp, install.app_name, install.version);
  if (!folder) return tl::unexpected(folder.error());
  auto file = format == InstallerFormat::Zip
                  ? unpack_installer_archive(*folder, bytes)
                  : write_installer_file(
                        *folder, install.app_name, install.version,
                        format == InstallerFormat::Msi ? MSI_EXTENSION : EXE_EXTENSION, bytes);
  if (!file) {
    remove_folder(*folder);
    return tl::unexpected(file.error());
  }
  return PreparedInstaller{*folder, *file};
}

}  // namespace

tl::expected<void, std::string> run_windows_installer(InstallerFormat format,
                                                      std::span<const std::uint8_t> bytes,
                                                      const WindowsInstall& install,
                                                      const BeforeExitHook& before_exit) {
  const auto prepared = prepare_installer(format, bytes, install);
  if (!prepared) return tl::unexpected(prepared.error());
  // The hook runs only once the installer is on disk, so a failed preparation leaves the program
  // as it was.
  if (before_exit) before_exit();
  const std::string installer = prepared->file.string();
  // The command follows the prepared file, not the format argument, so an MSI package unpacked
  // from a ZIP archive still gets the MSI command.
  const InstallerCommand command =
      is_msi_file(prepared->file) ? msi_command(installer, install.mode, install.args,
                                                base::environment_text(SYSTEM_ROOT))
                                  : nsis_command(installer, install.mode, install.args);
  std::string failure = start_installer(command);
  remove_folder(prepared->folder);
  return tl::unexpected(std::move(failure));
}

}  // namespace ostrel::components::updater
