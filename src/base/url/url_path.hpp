#pragma once

#include <string>
#include <string_view>

namespace ostrel::base::url_internal {

// "C:" or "C|".
bool is_windows_drive_letter(std::string_view text);
// "C:".
bool is_normalized_windows_drive_letter(std::string_view text);
// A drive letter alone or followed by '/', '\', '?' or '#'.
bool starts_with_windows_drive_letter(std::string_view text);

// ".", "%2e" in any case.
bool is_single_dot_segment(std::string_view segment);
// "..", ".%2e", "%2e.", "%2e%2e" in any case.
bool is_double_dot_segment(std::string_view segment);

// These work on a serialized list path ("/a/b"); removing a segment costs its own length only.
// The first segment of a path, or "" when there is none.
std::string_view first_path_segment(std::string_view path);
// Drops the last segment, except a file URL's lone drive letter.
void shorten_path(std::string& path, std::string_view scheme);

}  // namespace ostrel::base::url_internal
