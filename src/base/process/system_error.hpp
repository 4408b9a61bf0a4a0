#pragma once

#include <string>

namespace ostrel::base {

// The system's message for an errno value followed by its number:
// "No such file or directory (os error 2)".
std::string system_error_text(int error_number);

}  // namespace ostrel::base
