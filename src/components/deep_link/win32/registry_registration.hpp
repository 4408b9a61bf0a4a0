#pragma once

#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "components/deep_link/windows_registration.hpp"

namespace ostrel::components::deep_link {

// Read and write access (KEY_READ | KEY_WRITE), with which each key is created or opened.
inline constexpr unsigned long REGISTRATION_KEY_ACCESS = 0x2001F;

// Writes the entries under HKEY_CURRENT_USER as REG_SZ values, in order; the first failure
// ends the writing and is the error, naming the key and the system's reason.
tl::expected<void, std::string> write_registry_entries(const std::vector<RegistryEntry>& entries);

// Registers the running executable as this user's handler of `scheme`.
tl::expected<void, std::string> register_scheme(std::string_view scheme,
                                                std::string_view identifier);

}  // namespace ostrel::components::deep_link
