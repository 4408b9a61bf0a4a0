/*
 * Writes a file's new content under a hidden temporary name beside it, flushes it, then renames it
 * over the target. stage creates the folder and the temporary file, sets its permissions, writes
 * and syncs it. commit renames the file and syncs the folder. While temporary_ is non-empty, the
 * destructor deletes that file, so a stage that fails or is dropped cleans up.
 */
#include "base/files/atomic_file.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <system_error>
#include <utility>

#include "base/files/file_io.hpp"
#include "base/process/unique_fd.hpp"

namespace ostrel::base {
namespace {

constexpr std::string_view CANNOT_CREATE_FOLDER = "cannot create the folder";
constexpr std::string_view CANNOT_CREATE_BESIDE = "cannot create a file beside";
constexpr std::string_view CANNOT_WRITE = "cannot write";
constexpr std::string_view CANNOT_REPLACE = "cannot replace";
constexpr std::string_view TEMPORARY_SUFFIX = ".XXXXXX";

mode_t mode_for(const std::filesystem::path& target, FileMode mode) {
  struct stat existing {};
  // With keep_existing, an existing target lends its permission bits, including setuid, setgid and
  // sticky; a missing target falls back to mode.mode, 0600 by default.
  if (mode.keep_existing && ::stat(target.c_str(), &existing) == 0) return existing.st_mode & 07777;
  return static_cast<mode_t>(mode.mode);
}

}  // namespace

StagedFile::StagedFile(std::filesystem::path target, std::filesystem::path temporary)
    : target_(std::move(target)), temporary_(std::move(temporary)) {}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : target_(std::move(other.target_)), temporary_(std::exchange(other.temporary_, {})) {}

StagedFile::~StagedFile() {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

tl::expected<StagedFile, std::string> StagedFile::stage(const std::filesystem::path& target,
                                                        std::span<const std::uint8_t> content,
                                                        FileMode mode) {
  const std::filesystem::path folder = folder_of(target);
  std::error_code created;
  std::filesystem::create_directories(folder, created);
  if (created) {
    // file_error reads errno, so the filesystem error is copied there first.
    errno = created.value();
    return tl::unexpected(file_error(CANNOT_CREATE_FOLDER, folder));
  }
  // Hidden, so that nothing that lists the folder takes it for one of its files.
  std::string temporary =
      (folder / ("." + target.filename().string() + std::string(TEMPORARY_SUFFIX))).string();
  UniqueFd file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!file) return tl::unexpected(file_error(CANNOT_CREATE_BESIDE, target));
  // Built right after creation, so that each later failure return deletes the temporary file.
  StagedFile staged(target, temporary);
  if (::fchmod(file.get(), mode_for(target, mode)) != 0) {
    return tl::unexpected(file_error(CANNOT_WRITE, temporary));
  }
  if (auto written = write_all(file, content); !written) {
    return tl::unexpected(file_error(CANNOT_WRITE, temporary, written.error()));
  }
  // Closing can report a delayed write error.
  if (::fsync(file.get()) != 0 || ::close(file.release()) != 0) {
    return tl::unexpected(file_error(CANNOT_WRITE, temporary));
  }
  return staged;
}

tl::expected<void, std::string> StagedFile::commit() && {
  // Cleared first so the destructor does not unlink a file that the rename has already moved into
  // place.
  const std::filesystem::path temporary = std::exchange(temporary_, {});
  if (std::rename(temporary.c_str(), target_.c_str()) != 0) {
    std::string error = file_error(CANNOT_REPLACE, target_);
    ::unlink(temporary.c_str());
    return tl::unexpected(std::move(error));
  }
  const UniqueFd folder(::open(folder_of(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The folder sync is best effort: the rename has already happened, so the result is success
  // either way.
  if (folder) ::fsync(folder.get());
  return {};
}

tl::expected<void, std::string> write_file_atomically(const std::filesystem::path& target,
                                                      std::span<const std::uint8_t> content,
                                                      FileMode mode) {
  auto staged = StagedFile::stage(target, content, mode);
  if (!staged) return tl::unexpected(staged.error());
  return std::move(*staged).commit();
}

}  // namespace ostrel::base
