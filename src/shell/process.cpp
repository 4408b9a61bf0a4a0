/*
 * Reads this process's arguments from /proc and replaces the process image with execv.
 */
#include "shell/process.hpp"

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "base/process/system_error.hpp"

namespace ostrel::shell {

std::vector<std::string> process_arguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  // Each argument ends in NUL, so "app\0-v\0" gives "app" and "-v".
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\0', start);
    // A last piece that lacks its NUL is still kept.
    if (end == std::string::npos) {
      args.push_back(text.substr(start));
      break;
    }
    args.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

std::string exec_process(const std::filesystem::path& executable,
                         const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  // execv takes char* but leaves the strings unchanged.
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(executable.c_str(), argv.data());
  // Reached only when execv failed, so errno holds why.
  return base::system_error_text(errno);
}

}  // namespace ostrel::shell
