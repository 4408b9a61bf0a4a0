/*
 * Ends the process at once after flushing the standard streams, without running exit handlers or
 * destructors; fatal first reports the message.
 */
#include "shell/fatal.hpp"

#include <cstdio>
#include <cstdlib>

namespace ostrel::shell {

void fatal(std::string_view message) {
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
  end_process(FATAL_EXIT_CODE);
}

void end_process(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace ostrel::shell
