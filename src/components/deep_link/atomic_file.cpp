/*
 * read_file_if_present reads until end of file, retrying interrupted reads, and reports a missing
 * file as no value. write_file_atomically follows a symbolic link to its target, creates the
 * folder, and takes over the existing mode. It then writes to a mkostemp file beside the target,
 * syncs and closes it, and renames it over the target. Any failure after the temporary exists
 * unlinks it.
 */
#include "components/deep_link/atomic_file.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "base/process/system_error.hpp"
#include "base/process/unique_fd.hpp"

namespace ostrel::components::deep_link {
namespace {

constexpr mode_t NEW_FILE_MODE = 0644;
// mkostemp replaces the six X's with a unique name and requires them at the end.
constexpr std::string_view TEMPORARY_SUFFIX = ".XXXXXX";

std::string path_error(const std::filesystem::path& path, int error_number) {
  return fmt::format("{}: {}", path.native(), base::system_error_text(error_number));
}

tl::expected<void, int> write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      // An interrupted write is retried; a partial write only advances content.
      if (errno == EINTR) continue;
      return tl::unexpected(errno);
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// The file a symbolic link ends at, so that replacing it keeps the link.
std::filesystem::path final_target(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return path;
  const auto target = std::filesystem::weakly_canonical(path, error);
  // If resolving fails, the link itself is replaced.
  return error ? path : target;
}

}  // namespace

tl::expected<std::optional<std::string>, std::string> read_file_if_present(
    const std::filesystem::path& path) {
  base::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) {
    // A missing file is an empty value, not an error.
    if (errno == ENOENT) return std::optional<std::string>{};
    return tl::unexpected(path_error(path, errno));
  }
  std::string content;
  char buffer[8192];
  while (true) {
    const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      return tl::unexpected(path_error(path, errno));
    }
    if (count == 0) return content;
    content.append(buffer, static_cast<std::size_t>(count));
  }
}

tl::expected<void, std::string> write_file_atomically(const std::filesystem::path& path,
                                                      std::string_view content) {
  const std::filesystem::path target = final_target(path);
  std::error_code created_error;
  std::filesystem::create_directories(target.parent_path(), created_error);
  if (created_error) return tl::unexpected(path_error(target.parent_path(), created_error.value()));

  // An existing file keeps its permissions.
  mode_t mode = NEW_FILE_MODE;
  struct stat info {};
  // The 07777 mask keeps permission, setuid, setgid and sticky bits and drops the file type.
  if (::stat(target.c_str(), &info) == 0) mode = info.st_mode & 07777;

  std::string temporary = target.native() + std::string(TEMPORARY_SUFFIX);
  base::UniqueFd fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!fd) return tl::unexpected(path_error(temporary, errno));
  const auto fail = [&temporary](int error_number) {
    ::unlink(temporary.c_str());
    return tl::unexpected(path_error(temporary, error_number));
  };
  // mkostemp creates the file with its own mode, so the intended mode is set explicitly.
  if (::fchmod(fd.get(), mode) != 0) return fail(errno);
  if (auto written = write_all(fd.get(), content); !written) return fail(written.error());
  // Syncing before the rename ensures the new name never points to content that is not yet written
  // to disk.
  if (::fsync(fd.get()) != 0) return fail(errno);
  // release() stops UniqueFd from closing the descriptor again, and lets a close error be
  // reported.
  if (::close(fd.release()) != 0) return fail(errno);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);
  return {};
}

}  // namespace ostrel::components::deep_link
