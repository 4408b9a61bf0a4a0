/*
 * Helpers for Windows drive letters, dot segments and paths held as one "/a/b" string.
 */
#include "base/url/url_path.hpp"

namespace ostrel::base::url_internal {
namespace {

bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Only text is lowered, so the second argument must already be lower case.
bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
    if (c != lower[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool is_windows_drive_letter(std::string_view text) {
  return text.size() == 2 && is_ascii_alpha(text[0]) && (text[1] == ':' || text[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view text) {
  return is_windows_drive_letter(text) && text[1] == ':';
}

bool starts_with_windows_drive_letter(std::string_view text) {
  // "C:/x" and "C:" qualify, "C:x" does not.
  if (text.size() < 2 || !is_windows_drive_letter(text.substr(0, 2))) {
    return false;
  }
  if (text.size() == 2) {
    return true;
  }
  const char third = text[2];
  return third == '/' || third == '\\' || third == '?' || third == '#';
}

bool is_single_dot_segment(std::string_view segment) {
  return segment == "." || equals_ignoring_ascii_case(segment, "%2e");
}

bool is_double_dot_segment(std::string_view segment) {
  return segment == ".." || equals_ignoring_ascii_case(segment, ".%2e") ||
         equals_ignoring_ascii_case(segment, "%2e.") ||
         equals_ignoring_ascii_case(segment, "%2e%2e");
}

std::string_view first_path_segment(std::string_view path) {
  if (path.empty()) {
    return {};
  }
  // The search starts after the leading '/': "/a/b" and "/a" both give "a".
  const std::size_t end = path.find('/', 1);
  return path.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
}

void shorten_path(std::string& path, std::string_view scheme) {
  // A lone drive letter is exactly "/X:", three characters.
  const bool lone_drive_letter =
      path.size() == 3 && is_normalized_windows_drive_letter(first_path_segment(path));
  if (scheme == "file" && lone_drive_letter) {
    return;
  }
  // Erasing from the last '/' drops one segment: "/a/b" becomes "/a", "/a" becomes "", and ""
  // stays as it is.
  const std::size_t last = path.rfind('/');
  if (last != std::string::npos) {
    path.erase(last);
  }
}

}  // namespace ostrel::base::url_internal
