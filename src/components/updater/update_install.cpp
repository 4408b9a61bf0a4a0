/*
 * Implements the install side of FoundUpdate. install detects the format of the downloaded bytes.
 * An ELF binary is staged over the running executable and committed. Every other format is
 * written, or unpacked from a Zip, into a fresh update folder and started with an MSI or NSIS
 * command line. In both paths the before-exit hook runs after the new files are ready and before
 * the replacement or the installer start. check_installable tests up front whether the executable
 * path is known and replaceable.
 */
#include <fmt/format.h>

#include <filesystem>
#include <string_view>
#include <utility>

#include "base/environment/environment.hpp"
#include "base/files/atomic_file.hpp"
#include "components/updater/executable_replacement.hpp"
#include "components/updater/installer_command_line.hpp"
#include "components/updater/installer_files.hpp"
#include "components/updater/installer_format.hpp"
#include "components/updater/installer_start.hpp"
#include "components/updater/updater.hpp"

namespace ostrel::components::updater {
namespace {

constexpr std::string_view NOT_AN_INSTALLER = "the downloaded file is not an installer";
constexpr std::string_view NO_EXECUTABLE = "the running executable's path is unknown";
constexpr std::string_view CANNOT_BE_UPDATED = "this installation cannot be updated: {}";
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

tl::expected<PreparedInstaller, std::string> prepare_installer(InstallerFormat format,
                                                               std::span<const std::uint8_t> bytes,
                                                               std::string_view name,
                                                               std::string_view version) {
  std::error_code no_temp;
  // When the temp directory cannot be found, the update folder is created under "/tmp".
  const std::filesystem::path temp = std::filesystem::temp_directory_path(no_temp);
  auto folder = create_update_folder(no_temp ? "/tmp" : temp, name, version);
  if (!folder) return tl::unexpected(folder.error());
  // A Zip archive is unpacked and yields the path of the installer inside it. Msi bytes are
  // written with ".msi", and every other non-ELF format with ".exe".
  auto file = format == InstallerFormat::Zip
                  ? unpack_installer_archive(*folder, bytes)
                  : write_installer_file(
                        *folder, name, version,
                        format == InstallerFormat::Msi ? MSI_EXTENSION : EXE_EXTENSION, bytes);
  if (!file) {
    // On failure the folder is removed, so a partial file is not left behind.
    remove_folder(*folder);
    return tl::unexpected(file.error());
  }
  return PreparedInstaller{*folder, *file};
}

}  // namespace

tl::expected<void, std::string> FoundUpdate::check_installable() const {
  const std::filesystem::path& executable = context_->settings.executable;
  if (executable.empty()) {
    return tl::unexpected(fmt::format(fmt::runtime(CANNOT_BE_UPDATED), NO_EXECUTABLE));
  }
  if (auto replaceable = check_replaceable(executable); !replaceable) {
    return tl::unexpected(fmt::format(fmt::runtime(CANNOT_BE_UPDATED), replaceable.error()));
  }
  return {};
}

tl::expected<void, std::string> FoundUpdate::install(std::span<const std::uint8_t> bytes) const {
  const UpdaterSettings& settings = context_->settings;
  const auto format = detect_installer_format(bytes);
  // Unrecognised bytes fail before anything is written or the hook runs.
  if (!format) return tl::unexpected(std::string(NOT_AN_INSTALLER));

  if (*format == InstallerFormat::Elf) {
    if (settings.executable.empty()) return tl::unexpected(std::string(NO_EXECUTABLE));
    // Written and flushed before anything is stopped: a failure up to the rename leaves the
    // program and its companion running as they were.
    auto staged = base::StagedFile::stage(settings.executable, bytes, {.mode = EXECUTABLE_MODE});
    if (!staged) return tl::unexpected(staged.error());
    // The hook runs only after staging succeeds, and commit's result becomes install's result.
    if (context_->before_exit) context_->before_exit();
    return std::move(*staged).commit();
  }

  const auto prepared = prepare_installer(*format, bytes, settings.app_name, version_text_);
  if (!prepared) return tl::unexpected(prepared.error());
  if (context_->before_exit) context_->before_exit();
  const std::string installer = prepared->file.string();
  const InstallerCommand command =
      is_msi_file(prepared->file) ? msi_command(installer, settings.install_mode, settings.args,
                                                base::environment_text(SYSTEM_ROOT))
                                  : nsis_command(installer, settings.install_mode, settings.args);
  // Whatever start_installer returns is reported as an error, after the update folder is removed.
  std::string failure = start_installer(command);
  remove_folder(prepared->folder);
  return tl::unexpected(std::move(failure));
}

}  // namespace ostrel::components::updater
