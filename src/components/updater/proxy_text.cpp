/*
 * ASCII helpers for proxy settings. trim strips only spaces and tabs and returns a view into the
 * caller's text. lower folds case byte by byte into a new string.
 */
#include "components/updater/proxy_text.hpp"

#include <algorithm>
#include <cctype>

namespace ostrel::components::updater {

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string lower(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

}  // namespace ostrel::components::updater
