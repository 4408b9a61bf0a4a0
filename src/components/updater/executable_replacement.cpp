#include "components/updater/executable_replacement.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/files/file_io.hpp"
#include "base/process/system_error.hpp"

namespace ostrel::components::updater {
namespace {

constexpr std::string_view CANNOT_READ = "cannot read the executable";
constexpr std::string_view NOT_A_REGULAR_FILE = "the executable {} is not a regular file";
constexpr std::string_view FOLDER_NOT_WRITABLE =
    "the folder {} of the executable is not writable by this user: {}";

}  // namespace

tl::expected<void, std::string> check_replaceable(const std::filesystem::path& executable) {
  struct stat status {};
  if (::lstat(executable.c_str(), &status) != 0) {
    return tl::unexpected(base::file_error(CANNOT_READ, executable));
  }
  if (!S_ISREG(status.st_mode)) {
    return tl::unexpected(fmt::format(fmt::runtime(NOT_A_REGULAR_FILE), executable.string()));
  }
  const std::filesystem::path parent = executable.parent_path();
  const std::filesystem::path folder = parent.empty() ? std::filesystem::path(".") : parent;
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return tl::unexpected(fmt::format(fmt::runtime(FOLDER_NOT_WRITABLE), folder.string(),
                                      base::system_error_text(errno)));
  }
  return {};
}

}  // namespace ostrel::components::updater
