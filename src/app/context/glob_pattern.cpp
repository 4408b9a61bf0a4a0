#include "app/context/glob_pattern.hpp"

#include <cstddef>

namespace ostrel::app {

GlobPattern::GlobPattern(std::string_view pattern) : pattern_(pattern) {}

// Greedy matching with one back-track point: on a mismatch, the last "*" takes one more
// character. Linear in practice, never exponential.
bool GlobPattern::matches(std::string_view label) const {
  std::size_t p = 0;
  std::size_t l = 0;
  std::size_t star = std::string::npos;
  std::size_t star_label = 0;
  while (l < label.size()) {
    if (p < pattern_.size() && (pattern_[p] == '?' || pattern_[p] == label[l])) {
      ++p;
      ++l;
    } else if (p < pattern_.size() && pattern_[p] == '*') {
      star = p++;
      star_label = l;
    } else if (star != std::string::npos) {
      p = star + 1;
      l = ++star_label;
    } else {
      return false;
    }
  }
  while (p < pattern_.size() && pattern_[p] == '*') {
    ++p;
  }
  return p == pattern_.size();
}

}  // namespace ostrel::app
