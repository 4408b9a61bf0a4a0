#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/url/url.hpp"

namespace ostrel::components::deep_link {

// The deep link a command line carries: exactly the program path and one more argument, that
// argument an absolute URL whose scheme (lower case after parsing) is one of `schemes`.
std::optional<base::Url> command_line_link(const std::vector<std::string>& arguments,
                                           const std::vector<std::string>& schemes);

}  // namespace ostrel::components::deep_link
