#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace ostrel::components::updater {

// A new folder "{name}-{version}-updater-" plus 6 random characters under `parent`.
tl::expected<std::filesystem::path, std::string> create_update_folder(
    const std::filesystem::path& parent, std::string_view name, std::string_view version);

// Writes the installer as "{name}-{version}-installer" plus 6 random characters plus the
// extension (".exe" or ".msi") into the folder.
tl::expected<std::filesystem::path, std::string> write_installer_file(
    const std::filesystem::path& folder, std::string_view name, std::string_view version,
    std::string_view extension, std::span<const std::uint8_t> bytes);

// True for the extension "msi" in any case.
bool is_msi_file(const std::filesystem::path& file);

// Unpacks the whole archive into the folder and names its first entry, in the folder
// listing's order, with the extension "exe" or "msi". Entries that would land outside the
// folder are refused.
tl::expected<std::filesystem::path, std::string> unpack_installer_archive(
    const std::filesystem::path& folder, std::span<const std::uint8_t> bytes);

}  // namespace ostrel::components::updater
