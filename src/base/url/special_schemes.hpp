#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ostrel::base::url_internal {

// ftp, file, http, https, ws and wss.
bool is_special_scheme(std::string_view scheme);

// 21, 80, 443 for the special schemes that have one; absent otherwise (file included).
std::optional<std::uint16_t> default_port(std::string_view scheme);

}  // namespace ostrel::base::url_internal
