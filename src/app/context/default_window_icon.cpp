/*
 * Finds the bundled window icon beside the running executable and loads it. When the folder or the
 * icon cannot be had, it logs a warning instead of failing.
 */
#include "app/context/default_window_icon.hpp"

#include <system_error>

#include "base/log/log.hpp"

namespace ostrel::app {
namespace {

constexpr std::string_view ICON_NOT_LOADED = "No default window icon: cannot load {}";
constexpr std::string_view NO_RESOURCE_DIR =
    "No default window icon: cannot find the executable's folder: {}";

}  // namespace

tl::expected<std::filesystem::path, std::string> resource_dir() {
  std::error_code error;
  // Reads the /proc link to the running program, which exists on Linux; any error becomes the
  // message text.
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return tl::make_unexpected(error.message());
  }
  return executable.parent_path();
}

std::optional<shell::Icon> load_default_window_icon(const std::filesystem::path& resource_dir,
                                                    std::int32_t icon_size) {
  // Non-positive sizes fall back to 32: 0 or -5 load a 32-pixel icon, and 64 loads at 64.
  const auto size = static_cast<std::uint32_t>(icon_size > 0 ? icon_size : STANDARD_ICON_SIZE);
  const auto path = resource_dir / DEFAULT_WINDOW_ICON;
  auto icon = shell::load_icon(path, size);
  if (!icon) {
    OSTREL_LOG_WARN(base::log::LIB, ICON_NOT_LOADED, path.string());
  }
  return icon;
}

std::optional<shell::Icon> load_default_window_icon() {
  const auto folder = resource_dir();
  if (!folder) {
    OSTREL_LOG_WARN(base::log::LIB, NO_RESOURCE_DIR, folder.error());
    return std::nullopt;
  }
  return load_default_window_icon(*folder, STANDARD_ICON_SIZE);
}

}  // namespace ostrel::app
