#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

namespace ostrel::components::deep_link {

// Where a scheme handler is registered for the current user.
struct XdgLocations {
  std::filesystem::path applications_folder;  // $XDG_DATA_HOME/applications
  std::filesystem::path mime_apps_list;       // $XDG_CONFIG_HOME/mimeapps.list
};

tl::expected<XdgLocations, std::string> user_xdg_locations();

// The program as a scheme handler.
struct SchemeHandler {
  std::string identifier;  // names the desktop entry
  std::string name;
  std::filesystem::path executable;
};

// Makes the program the user's default handler of `scheme`: writes its desktop entry with
// every scheme in `schemes` (which holds `scheme`), sets the default in mimeapps.list, then
// refreshes the folder's desktop database. Each file is replaced in one step.
tl::expected<void, std::string> register_scheme_handler(const XdgLocations& locations,
                                                        const SchemeHandler& handler,
                                                        const std::vector<std::string>& schemes,
                                                        std::string_view scheme);

}  // namespace ostrel::components::deep_link
