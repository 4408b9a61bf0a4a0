/*
 * Checks that the running executable can be replaced, and replaces it. The check looks at the file
 * itself and at the access rights on its folder. The replacement stages the new bytes beside the
 * file, then runs a hook, then commits.
 */
#include "components/updater/executable_replacement.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/files/atomic_file.hpp"
#include "base/files/file_io.hpp"
#include "base/process/system_error.hpp"

namespace ostrel::components::updater {
namespace {

constexpr base::FileMode EXECUTABLE_MODE{.mode = 0755};
constexpr std::string_view CANNOT_READ = "cannot read the executable";
constexpr std::string_view NOT_A_REGULAR_FILE = "the executable {} is not a regular file";
constexpr std::string_view FOLDER_NOT_WRITABLE =
    "the folder {} of the executable is not writable by this user: {}";

}  // namespace

tl::expected<void, std::string> check_replaceable(const std::filesystem::path& executable) {
  struct stat status {};
  // lstat does not follow links, so a symbolic link at the path is seen as a link and refused
  // below, rather than judged by its target.
  if (::lstat(executable.c_str(), &status) != 0) {
    return tl::unexpected(base::file_error(CANNOT_READ, executable));
  }
  if (!S_ISREG(status.st_mode)) {
    return tl::unexpected(fmt::format(NOT_A_REGULAR_FILE, executable.string()));
  }
  const std::filesystem::path folder = base::folder_of(executable);
  // Write permission lets a file be created in the folder, and execute permission lets the folder
  // be searched; staging and renaming need both.
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return tl::unexpected(
        fmt::format(FOLDER_NOT_WRITABLE, folder.string(), base::system_error_text(errno)));
  }
  return {};
}

tl::expected<void, std::string> replace_executable(const std::filesystem::path& executable,
                                                   std::span<const std::uint8_t> bytes,
                                                   const BeforeExitHook& before_exit) {
  auto staged = base::StagedFile::stage(executable, bytes, EXECUTABLE_MODE);
  if (!staged) return tl::unexpected(staged.error());
  // The hook runs between a finished staging and the rename, so a failure in commit is reported
  // after the hook has already run.
  if (before_exit) before_exit();
  return std::move(*staged).commit();
}

}  // namespace ostrel::components::updater
