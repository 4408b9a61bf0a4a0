#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ostrel::components::deep_link {

// One REG_SZ value under HKEY_CURRENT_USER; an empty value name is the key's default value.
struct RegistryEntry {
  std::string key;
  std::string value_name;
  std::string data;
  bool operator==(const RegistryEntry&) const = default;
};

// The executable path as the registration writes it: a leading "\\?\" is dropped when what
// follows is an ordinary drive path that needs no extended-length form.
std::string registration_executable_path(std::string_view executable);

// The scheme registration a Windows build writes, in the order it is written.
std::vector<RegistryEntry> windows_scheme_registration(std::string_view scheme,
                                                       std::string_view identifier,
                                                       std::string_view executable);

}  // namespace ostrel::components::deep_link
