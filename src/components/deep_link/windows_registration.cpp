/*
 * Builds, without touching the registry, the four REG_SZ entries that register a URL scheme for
 * the current user under Software\Classes. The executable path first goes through
 * registration_executable_path. That function strips an extended-length prefix only when
 * is_ordinary_drive_path shows the rest is a drive path short enough for legacy use, with every
 * component a plain file name.
 */
#include "components/deep_link/windows_registration.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace ostrel::components::deep_link {
namespace {

constexpr std::string_view EXTENDED_LENGTH_PREFIX = R"(\\?\)";
constexpr std::string_view CLASSES_KEY = R"(Software\Classes\{})";
constexpr std::string_view ICON_KEY = R"(Software\Classes\{}\DefaultIcon)";
constexpr std::string_view COMMAND_KEY = R"(Software\Classes\{}\shell\open\command)";
constexpr std::string_view PROTOCOL_DESCRIPTION = "URL:{} protocol";
constexpr std::string_view URL_PROTOCOL_VALUE = "URL Protocol";
constexpr std::string_view ICON_DATA = "{},0";
constexpr std::string_view COMMAND_DATA = R"("{}" "%1")";
// Legacy paths stop short of MAX_PATH (260) with their terminating NUL.
constexpr std::size_t LEGACY_PATH_LIMIT = 259;
constexpr std::string_view FORBIDDEN_IN_NAMES = "<>:\"/|?*";
constexpr std::array<std::string_view, 4> DEVICE_NAMES = {"CON", "PRN", "AUX", "NUL"};
constexpr std::array<std::string_view, 2> NUMBERED_DEVICE_NAMES = {"COM", "LPT"};

std::string upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

// CON, NUL, COM1 and the like mean a device, with or without an extension.
bool is_device_name(std::string_view component) {
  // Only the text before the first '.' counts, so "nul.txt" and "Com1.log" are device names; upper
  // makes the match case-blind.
  const std::string stem = upper(component.substr(0, component.find('.')));
  if (std::find(DEVICE_NAMES.begin(), DEVICE_NAMES.end(), stem) != DEVICE_NAMES.end()) {
    return true;
  }
  // A numbered name needs one digit from 1 to 9 after COM or LPT: "COM0" and "COM10" are ordinary.
  return stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9' &&
         std::find(NUMBERED_DEVICE_NAMES.begin(), NUMBERED_DEVICE_NAMES.end(),
                   std::string_view(stem).substr(0, 3)) != NUMBERED_DEVICE_NAMES.end();
}

bool is_ordinary_component(std::string_view component) {
  if (component.empty() || component == "." || component == "..") return false;
  // Legacy path handling drops a trailing dot or space, so such a component would not keep its
  // name without the prefix.
  if (component.back() == '.' || component.back() == ' ') return false;
  for (const char c : component) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
    if (FORBIDDEN_IN_NAMES.find(c) != std::string_view::npos) return false;
  }
  return !is_device_name(component);
}

// "C:\dir\file.exe": a drive, then components a legacy path can name as they stand.
bool is_ordinary_drive_path(std::string_view path) {
  // At most 259 characters: "C:\" followed by 256 more passes, and one character more fails.
  if (path.size() < 3 || path.size() > LEGACY_PATH_LIMIT) return false;
  if (!std::isalpha(static_cast<unsigned char>(path[0])) || path[1] != ':' || path[2] != '\\') {
    return false;
  }
  std::string_view rest = path.substr(3);
  // A bare drive root such as "C:\" is accepted, but a doubled or trailing backslash yields an
  // empty component, which fails.
  if (rest.empty()) return true;
  while (true) {
    const auto end = rest.find('\\');
    if (!is_ordinary_component(rest.substr(0, end))) return false;
    if (end == std::string_view::npos) return true;
    rest.remove_prefix(end + 1);
  }
}

}  // namespace

std::string registration_executable_path(std::string_view executable) {
  if (executable.starts_with(EXTENDED_LENGTH_PREFIX)) {
    const std::string_view rest = executable.substr(EXTENDED_LENGTH_PREFIX.size());
    // "\\?\C:\app\run.exe" becomes "C:\app\run.exe"; UNC and over-long paths keep the prefix.
    if (is_ordinary_drive_path(rest)) return std::string(rest);
  }
  return std::string(executable);
}

std::vector<RegistryEntry> windows_scheme_registration(std::string_view scheme,
                                                       std::string_view identifier,
                                                       std::string_view executable) {
  const std::string path = registration_executable_path(executable);
  const std::string classes_key = fmt::format(CLASSES_KEY, scheme);
  // The key's default value is the description, an empty "URL Protocol" value marks the key as a
  // URL scheme, and the command quotes both the path and %1 so that spaces keep each one a single
  // argument.
  return {
      {classes_key, "", fmt::format(PROTOCOL_DESCRIPTION, identifier)},
      {classes_key, std::string(URL_PROTOCOL_VALUE), ""},
      {fmt::format(ICON_KEY, scheme), "", fmt::format(ICON_DATA, path)},
      {fmt::format(COMMAND_KEY, scheme), "", fmt::format(COMMAND_DATA, path)},
  };
}

}  // namespace ostrel::components::deep_link
