#pragma once

#include <string>
#include <string_view>

namespace ostrel::app {

// A glob over a whole label: "*" stands for any run of characters, "?" for one character,
// anything else for itself. Matching is case-sensitive.
class GlobPattern {
 public:
  explicit GlobPattern(std::string_view pattern);

  bool matches(std::string_view label) const;
  const std::string& text() const { return pattern_; }

 private:
  std::string pattern_;
};

}  // namespace ostrel::app
