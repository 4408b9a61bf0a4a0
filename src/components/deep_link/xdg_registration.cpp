#include "components/deep_link/xdg_registration.hpp"

#include "base/paths/paths.hpp"
#include "components/deep_link/atomic_file.hpp"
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
  auto entry = scheme_handler_entry(handler.name, handler.executable, schemes);
  if (!entry) return tl::unexpected(entry.error());

  // Read before anything is written, so an unreadable list stops the registration whole.
  auto list = read_file_if_present(locations.mime_apps_list);
  if (!list) return tl::unexpected(list.error());

  if (auto written = write_file_atomically(locations.applications_folder / desktop_id, *entry);
      !written) {
    return written;
  }
  const std::string updated =
      with_default_application(list->value_or(""), scheme_mime_type(scheme), desktop_id);
  if (updated != list->value_or("")) {
    if (auto written = write_file_atomically(locations.mime_apps_list, updated); !written) {
      return written;
    }
  }
  return refresh_desktop_database(locations.applications_folder);
}

}  // namespace ostrel::components::deep_link
