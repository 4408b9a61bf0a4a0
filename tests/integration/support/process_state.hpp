#pragma once

#include <sys/types.h>

#include <fstream>
#include <optional>
#include <string>

namespace ostrel::testing {

// The state letter of a process in /proc ('Z' for a zombie), or none once it is gone.
inline std::optional<char> process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return std::nullopt;
  const auto paren = text.rfind(')');
  if (paren == std::string::npos || paren + 2 >= text.size()) return std::nullopt;
  return text[paren + 2];
}

// True once the process has exited, whether or not it has been reaped.
inline bool has_ended(pid_t pid) {
  const auto state = process_state(pid);
  return !state || *state == 'Z';
}

}  // namespace ostrel::testing
