#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ostrel::base {

// The variable's value as text; absent when it is unset or is not valid UTF-8.
std::optional<std::string> environment_text(std::string_view name);

}  // namespace ostrel::base
