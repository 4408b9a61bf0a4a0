#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ostrel::shell {

// The arguments this process was started with, the program path first.
std::vector<std::string> process_arguments();

// Replaces this process with the executable started with the arguments (args[0] included).
// Returns only on failure, with the reason.
std::string exec_process(const std::filesystem::path& executable,
                         const std::vector<std::string>& args);

}  // namespace ostrel::shell
