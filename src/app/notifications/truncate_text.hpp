#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel::app {

// Marks a shortened text.
inline constexpr std::string_view ELLIPSIS = "\u2026";

// The text without leading and trailing white space (the characters with the Unicode
// White_Space property), shortened to at most max_chars characters (Unicode scalar values):
// a longer text keeps its first max_chars - 1 characters followed by the ellipsis. A malformed
// UTF-8 sequence counts as one character and becomes U+FFFD. A max_chars of 0 leaves nothing.
std::string truncate_text(std::string_view text, std::size_t max_chars);

}  // namespace ostrel::app
