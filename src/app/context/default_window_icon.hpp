#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "shell/icon.hpp"

namespace ostrel::app {

// The size of a window icon; Linux desktops report none.
inline constexpr std::int32_t STANDARD_ICON_SIZE = 32;

// The bundled icon, relative to the resource directory.
inline constexpr std::string_view DEFAULT_WINDOW_ICON = "icons/32x32.png";

// The folder of the running executable, which holds the bundled resources.
tl::expected<std::filesystem::path, std::string> resource_dir();

// Loads the bundled icon at icon_size pixels square; a size of 0 or less counts as 32. When it
// cannot be loaded there is no icon and a warning is logged: windows then show the desktop's
// default and start-up goes on.
std::optional<shell::Icon> load_default_window_icon(const std::filesystem::path& resource_dir,
                                                    std::int32_t icon_size);

// The bundled icon of the resource directory at the standard size.
std::optional<shell::Icon> load_default_window_icon();

}  // namespace ostrel::app
