/*
 * Puts a downloaded installer on disk: create_update_folder makes a uniquely named folder, and
 * then either write_installer_file stores the installer bytes in it or unpack_installer_archive
 * unpacks a zip into it and picks the installer out. Names are made unique by letting mkdtemp and
 * mkostemps replace the six X characters; extension checks go through lower_extension so they
 * match in any case.
 */
#include "components/updater/installer_files.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/files/file_io.hpp"
#include "base/process/system_error.hpp"
#include "base/process/unique_fd.hpp"
#include "components/updater/zip_archive.hpp"

namespace ostrel::components::updater {
namespace {

constexpr std::string_view RANDOM_PLACEHOLDER = "XXXXXX";
constexpr std::string_view CANNOT_CREATE_FOLDER = "cannot create the update folder";
constexpr std::string_view CANNOT_CREATE_FILE = "cannot create the installer file";
constexpr std::string_view CANNOT_WRITE_FILE = "cannot write the installer file";
constexpr std::string_view NO_INSTALLER_IN_ARCHIVE =
    "the update archive holds no file with the extension exe or msi";
constexpr std::string_view CANNOT_LIST_FOLDER = "cannot list the update folder";

// Keeps the leading dot, e.g. Setup.EXE gives .exe; the cast to unsigned char keeps tolower
// defined for bytes above 127.
std::string lower_extension(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

bool is_installer_name(const std::filesystem::path& path) {
  const std::string extension = lower_extension(path);
  return extension == ".exe" || extension == ".msi";
}

}  // namespace

tl::expected<std::filesystem::path, std::string> create_update_folder(
    const std::filesystem::path& parent, std::string_view name, std::string_view version) {
  const std::string pattern =
      (parent / fmt::format("{}-{}-updater-{}", name, version, RANDOM_PLACEHOLDER)).string();
  // mkdtemp rewrites its argument in place and creates the folder with mode 0700; pattern stays
  // unchanged for the error message.
  std::string folder = pattern;
  if (::mkdtemp(folder.data()) == nullptr) {
    return tl::unexpected(base::file_error(CANNOT_CREATE_FOLDER, pattern));
  }
  return std::filesystem::path(folder);
}

tl::expected<std::filesystem::path, std::string> write_installer_file(
    const std::filesystem::path& folder, std::string_view name, std::string_view version,
    std::string_view extension, std::span<const std::uint8_t> bytes) {
  std::string pattern =
      (folder / fmt::format("{}-{}-installer{}{}", name, version, RANDOM_PLACEHOLDER, extension))
          .string();
  const base::UniqueFd file(
      ::mkostemps(pattern.data(), static_cast<int>(extension.size()), O_CLOEXEC));
  if (!file) return tl::unexpected(base::file_error(CANNOT_CREATE_FILE, pattern));
  auto written = base::write_all(file, bytes);
  // The data is flushed to disk before the path is returned, and a failed write or flush removes
  // the partial file so no half-written installer remains.
  if (written && ::fsync(file.get()) != 0) {
    written = tl::unexpected(base::system_error_text(errno));
  }
  if (!written) {
    ::unlink(pattern.c_str());
    return tl::unexpected(base::file_error(CANNOT_WRITE_FILE, pattern, written.error()));
  }
  return std::filesystem::path(pattern);
}

bool is_msi_file(const std::filesystem::path& file) { return lower_extension(file) == ".msi"; }

tl::expected<std::filesystem::path, std::string> unpack_installer_archive(
    const std::filesystem::path& folder, std::span<const std::uint8_t> bytes) {
  if (auto unpacked = unpack_zip(folder, bytes); !unpacked) {
    return tl::unexpected(unpacked.error());
  }
  std::error_code error;
  // Only the folder's top level is searched, in whatever order the file system lists it; a listing
  // error ends the loop and is reported below.
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    // An entry whose type cannot be read is treated as not a regular file and skipped.
    std::error_code not_a_file;
    if (entry->is_regular_file(not_a_file) && is_installer_name(entry->path())) {
      return entry->path();
    }
  }
  if (error) {
    return tl::unexpected(base::file_error(CANNOT_LIST_FOLDER, folder, error.message()));
  }
  return tl::unexpected(std::string(NO_INSTALLER_IN_ARCHIVE));
}

}  // namespace ostrel::components::updater
