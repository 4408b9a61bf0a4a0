#pragma once

#include <string_view>

namespace ostrel::shell {

// The exit code of every fatal start-up error.
inline constexpr int FATAL_EXIT_CODE = 101;
// The exit code after the connection to the display broke, the X libraries' own.
inline constexpr int DISPLAY_LOST_EXIT_CODE = 1;

// Writes the message and a newline to standard error and ends the process with 101.
[[noreturn]] void fatal(std::string_view message);

// Flushes the log and ends the process at once with the code. Worker threads may still be
// busy, so nothing else of the process is torn down.
[[noreturn]] void end_process(int code);

}  // namespace ostrel::shell
