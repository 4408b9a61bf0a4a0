#pragma once

#include <string>
#include <string_view>

namespace ostrel::components::updater {

// Proxy settings are ASCII text with spaces and tabs around their parts.
std::string_view trim(std::string_view text);
std::string lower(std::string_view text);

}  // namespace ostrel::components::updater
