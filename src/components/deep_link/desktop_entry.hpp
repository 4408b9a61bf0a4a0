#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

namespace ostrel::components::deep_link {

// One argument of an Exec key, written by the Desktop Entry rules: quoted only when it holds
// a reserved character, '%' doubled, then escaped as a string value. Fails for text that is not
// UTF-8 or holds a control character a desktop entry cannot carry.
tl::expected<std::string, std::string> desktop_exec_argument(std::string_view argument);

// The file name of the application's desktop entry: "{identifier}.desktop".
std::string desktop_file_id(std::string_view identifier);

// A desktop entry that starts the executable with a URL of any of the schemes, and is not
// shown in menus.
tl::expected<std::string, std::string> scheme_handler_entry(
    std::string_view name, const std::filesystem::path& executable,
    const std::vector<std::string>& schemes);

// "x-scheme-handler/{scheme}"
std::string scheme_mime_type(std::string_view scheme);

}  // namespace ostrel::components::deep_link
