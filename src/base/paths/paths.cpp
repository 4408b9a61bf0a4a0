/*
 * Finds the per-user folders a desktop program uses on a POSIX system. The XDG variables win when
 * they hold absolute paths. Otherwise the folder is built under the home directory, taken from
 * HOME or else from the password database. runtime_directory falls back to a per-user folder under
 * /tmp: it creates the folder, then checks with lstat that it is private to this user.
 */
#include "base/paths/paths.hpp"

#include <fmt/format.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/process/system_error.hpp"

namespace ostrel::base {
namespace {

constexpr std::string_view RUNTIME_FALLBACK_PARENT = "/tmp";
constexpr std::string_view RUNTIME_FALLBACK_NAME = "ostrel-runtime-{}";
constexpr std::string_view NO_USER_FOLDER = "the user's {} folder cannot be found";
constexpr std::string_view RUNTIME_NOT_PRIVATE =
    "{} is not a private folder of this user (owner, type or permissions differ)";

std::optional<std::filesystem::path> absolute_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  std::filesystem::path path(value);
  // A relative value, such as XDG_CONFIG_HOME=config, is treated as unset.
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

std::optional<std::filesystem::path> account_home() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it has no limit, and then 16384 bytes are used. A buffer still too
  // small makes getpwuid_r fail, and no home is given.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] == '\0') {
    return std::nullopt;
  }
  return std::filesystem::path(found->pw_dir);
}

std::optional<std::filesystem::path> xdg_folder(const char* variable,
                                                const std::filesystem::path& under_home) {
  if (auto path = absolute_variable(variable)) return path;
  if (auto home = home_directory()) return *home / under_home;
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> executable_path() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return path;
}

std::optional<std::filesystem::path> home_directory() {
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset.
  if (home != nullptr && home[0] != '\0') return std::filesystem::path(home);
  return account_home();
}

std::optional<std::filesystem::path> config_home() {
  return xdg_folder("XDG_CONFIG_HOME", ".config");
}

std::optional<std::filesystem::path> data_home() {
  // Example: with XDG_DATA_HOME unset and HOME=/h, this gives /h/.local/share.
  return xdg_folder("XDG_DATA_HOME", std::filesystem::path(".local") / "share");
}

std::optional<std::filesystem::path> cache_home() { return xdg_folder("XDG_CACHE_HOME", ".cache"); }

tl::expected<std::filesystem::path, std::string> app_folder(UserFolder kind,
                                                           std::string_view identifier) {
  std::optional<std::filesystem::path> folder;
  std::string_view name;
  switch (kind) {
    case UserFolder::Config:
      folder = config_home();
      name = "config";
      break;
    case UserFolder::Data:
      folder = data_home();
      name = "data";
      break;
    case UserFolder::Cache:
      folder = cache_home();
      name = "cache";
      break;
  }
  if (!folder) return tl::unexpected(fmt::format(NO_USER_FOLDER, name));
  return *folder / identifier;
}

tl::expected<std::filesystem::path, std::string> runtime_directory() {
  // An absolute XDG_RUNTIME_DIR is returned without the ownership checks below.
  if (auto path = absolute_variable("XDG_RUNTIME_DIR")) return *path;

  const uid_t uid = ::getuid();
  const std::filesystem::path folder =
      std::filesystem::path(RUNTIME_FALLBACK_PARENT) / fmt::format(RUNTIME_FALLBACK_NAME, uid);
  // An existing folder is accepted here and judged by the checks below. Mode 0700 can only lose
  // bits to the umask.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return tl::unexpected(fmt::format("{}: {}", folder.native(), system_error_text(errno)));
  }
  // lstat, so that a link planted by someone else is not followed.
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) {
    return tl::unexpected(fmt::format("{}: {}", folder.native(), system_error_text(errno)));
  }
  // A mode of 0755, or a folder owned by another user, is refused.
  if (!S_ISDIR(info.st_mode) || info.st_uid != uid || (info.st_mode & 0077) != 0) {
    return tl::unexpected(fmt::format(RUNTIME_NOT_PRIVATE, folder.native()));
  }
  return folder;
}

}  // namespace ostrel::base
