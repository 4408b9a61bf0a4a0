#pragma once

#include <string>
#include <vector>

namespace ostrel::testing {

// Runs a program found on PATH with standard input from /dev/null and waits for it; the
// result is its exit code, or -1 when it could not be started or did not exit normally.
int run_tool(const std::vector<std::string>& arguments);

// The distribution's Python 3: quicker to start than a wrapper found first on PATH.
std::string system_python();

}  // namespace ostrel::testing
