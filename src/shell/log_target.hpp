#pragma once

#include <string_view>

namespace ostrel::shell {

// The log target of the shell's own records.
inline constexpr std::string_view SHELL_LOG = "ostrel_shell";

}  // namespace ostrel::shell
