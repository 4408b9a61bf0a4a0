#pragma once

#include <string>

namespace ostrel::base::win32 {

// The system's message for a Windows error code, trailing white space removed, followed by the
// code: "The system cannot find the file specified. (os error 2)".
std::string system_error_text(unsigned long code);

// system_error_text(GetLastError()).
std::string last_error_text();

}  // namespace ostrel::base::win32
