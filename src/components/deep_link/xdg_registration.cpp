/*
 * Registers the program as this user's handler of URL schemes on freedesktop desktops.
 * user_xdg_locations resolves the applications folder and mimeapps.list from the data and
 * configuration homes. register_scheme_handler builds the desktop entry, reads the list, writes
 * the entry, makes it the scheme's default in the list and then rebuilds the desktop database.
 * Files are replaced atomically at final_target, so a user's symbolic link stays and its target is
 * rewritten.
 */
#include "components/deep_link/xdg_registration.hpp"

#include <system_error>

#include "base/files/atomic_file.hpp"
#include "base/files/file_io.hpp"
#include "base/paths/paths.hpp"
#include "components/deep_link/desktop_database.hpp"
#include "components/deep_link/desktop_entry.hpp"
#include "components/deep_link/mime_apps_list.hpp"

namespace ostrel::components::deep_link {
namespace {

constexpr std::string_view NO_DATA_HOME =
    "no per-user data folder (neither XDG_DATA_HOME nor HOME)";
constexpr std::string_view NO_CONFIG_HOME =
    "no per-user configuration folder (neither XDG_CONFIG_HOME nor HOME)";
constexpr std::string_view APPLICATIONS_FOLDER = "applications";
constexpr std::string_view MIME_APPS_LIST = "mimeapps.list";
// A user's file keeps its permissions; a new one is readable by all, as desktops expect.
constexpr base::FileMode USER_FILE_MODE{.mode = 0644, .keep_existing = true};

// The file a symbolic link ends at, so that replacing it keeps the user's link.
std::filesystem::path final_target(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return path;
  const auto target = std::filesystem::weakly_canonical(path, error);
  // A link that cannot be resolved is replaced at its own path instead.
  return error ? path : target;
}

tl::expected<void, std::string> replace_user_file(const std::filesystem::path& path,
                                                  std::string_view content) {
  return base::write_file_atomically(final_target(path), base::bytes_of(content),
                                     USER_FILE_MODE);
}

}  // namespace

tl::expected<XdgLocations, std::string> user_xdg_locations() {
  const auto data_home = base::data_home();
  if (!data_home) return tl::unexpected(std::string(NO_DATA_HOME));
  const auto config_home = base::config_home();
  if (!config_home) return tl::unexpected(std::string(NO_CONFIG_HOME));
  return XdgLocations{.applications_folder = *data_home / APPLICATIONS_FOLDER,
                      .mime_apps_list = *config_home / MIME_APPS_LIST};
}

tl::expected<void, std::string> register_scheme_handler(const XdgLocations& locations,
                                                        const SchemeHandler& handler,
                                                        const std::vector<std::string>& schemes,
                                                        std::string_view scheme) {
  const std::string desktop_id = desktop_file_id(handler.identifier);
  // The entry lists every scheme handled so far, so rewriting it for a new scheme keeps the
  // earlier ones.
  auto entry = scheme_handler_entry(handler.name, handler.executable, schemes);
  if (!entry) return tl::unexpected(entry.error());

  // Read before anything is written, so an unreadable list stops the registration whole.
  auto list = base::read_file_if_present(locations.mime_apps_list);
  if (!list) return tl::unexpected(list.error());

  if (auto written = replace_user_file(locations.applications_folder / desktop_id, *entry);
      !written) {
    return written;
  }
  const std::string updated =
      with_default_application(list->value_or(""), scheme_mime_type(scheme), desktop_id);
  // The list is not rewritten when it is unchanged, for instance when its line already names this
  // entry and the text ends in a newline.
  if (updated != list->value_or("")) {
    if (auto written = replace_user_file(locations.mime_apps_list, updated); !written) {
      return written;
    }
  }
  // Runs even when the list was left alone, because the entry file was rewritten; a tool failure
  // is returned after both files have already been written.
  return refresh_desktop_database(locations.applications_folder);
}

}  // namespace ostrel::components::deep_link
