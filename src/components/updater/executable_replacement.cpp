#include "components/updater/executable_replacement.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "base/process/system_error.hpp"
#include "base/process/unique_fd.hpp"
#include "components/updater/file_output.hpp"

namespace ostrel::components::updater {
namespace {

constexpr mode_t EXECUTABLE_MODE = 0755;
constexpr std::string_view CANNOT_READ = "cannot read the executable";
constexpr std::string_view NOT_A_REGULAR_FILE = "the executable {} is not a regular file";
constexpr std::string_view FOLDER_NOT_WRITABLE =
    "the folder {} of the executable is not writable by this user: {}";
constexpr std::string_view CANNOT_CREATE = "cannot create the new executable beside";
constexpr std::string_view CANNOT_WRITE = "cannot write the new executable {}: {}";
constexpr std::string_view CANNOT_REPLACE = "cannot replace";

std::filesystem::path folder_of(const std::filesystem::path& executable) {
  const std::filesystem::path folder = executable.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace

tl::expected<void, std::string> check_replaceable(const std::filesystem::path& executable) {
  struct stat status {};
  if (::lstat(executable.c_str(), &status) != 0) {
    return tl::unexpected(file_error(CANNOT_READ, executable));
  }
  if (!S_ISREG(status.st_mode)) {
    return tl::unexpected(fmt::format(fmt::runtime(NOT_A_REGULAR_FILE), executable.string()));
  }
  const std::filesystem::path folder = folder_of(executable);
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return tl::unexpected(fmt::format(fmt::runtime(FOLDER_NOT_WRITABLE), folder.string(),
                                      base::system_error_text(errno)));
  }
  return {};
}

StagedExecutable::StagedExecutable(std::filesystem::path executable, std::filesystem::path staged)
    : executable_(std::move(executable)), staged_(std::move(staged)) {}

StagedExecutable::StagedExecutable(StagedExecutable&& other) noexcept
    : executable_(std::move(other.executable_)), staged_(std::exchange(other.staged_, {})) {}

StagedExecutable::~StagedExecutable() {
  if (!staged_.empty()) ::unlink(staged_.c_str());
}

tl::expected<StagedExecutable, std::string> StagedExecutable::stage(
    const std::filesystem::path& executable, std::span<const std::uint8_t> bytes) {
  std::string staged =
      (folder_of(executable) / ("." + executable.filename().string() + ".update-XXXXXX")).string();
  base::UniqueFd file(::mkostemp(staged.data(), O_CLOEXEC));
  if (!file) return tl::unexpected(file_error(CANNOT_CREATE, executable));
  StagedExecutable result(executable, staged);
  if (::fchmod(file.get(), EXECUTABLE_MODE) != 0) {
    return tl::unexpected(file_error(CANNOT_CREATE, executable));
  }
  if (auto written = write_and_sync(file, bytes); !written) {
    return tl::unexpected(fmt::format(fmt::runtime(CANNOT_WRITE), staged, written.error()));
  }
  return result;
}

tl::expected<void, std::string> StagedExecutable::commit() && {
  const std::filesystem::path staged = std::exchange(staged_, {});
  if (std::rename(staged.c_str(), executable_.c_str()) != 0) {
    std::string error = file_error(CANNOT_REPLACE, executable_);
    ::unlink(staged.c_str());
    return tl::unexpected(std::move(error));
  }
  // The rename itself reaches the disk only with its folder.
  const base::UniqueFd folder(
      ::open(folder_of(executable_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder) ::fsync(folder.get());
  return {};
}

}  // namespace ostrel::components::updater
