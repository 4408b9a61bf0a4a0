#pragma once

#include <string>
#include <vector>

namespace ostrel::base::win32 {

// This process's arguments, its program first, split by the shell's rules and in UTF-8.
std::vector<std::string> command_line_arguments();

}  // namespace ostrel::base::win32
