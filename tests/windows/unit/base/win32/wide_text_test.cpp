/*
 * Checks conversion between UTF-8 and UTF-16. Valid text makes the round trip, and malformed input
 * on either side turns into U+FFFD instead of failing.
 */
#include "base/win32/wide_text.hpp"

#include <gtest/gtest.h>

namespace ostrel::base::win32 {
namespace {

TEST(WideText, ValidTextMakesTheRoundTrip) {
  // The embedded NUL must survive, so the conversion goes by length rather than stopping at a
  // terminator.
  const std::vector<std::pair<std::string, std::wstring>> table = {
      {"", L""},
      {"plain", L"plain"},
      {"Zoë ü", L"Zo\u00EB \u00FC"},
      {"日本", L"\u65E5\u672C"},
      {"😀", L"\xD83D\xDE00"},
      {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
  };
  for (const auto& [utf8, utf16] : table) {
    EXPECT_EQ(to_wide(utf8), utf16) << utf8;
    EXPECT_EQ(to_utf8(utf16), utf8) << utf8;
  }
}

TEST(WideText, MalformedUtf8BecomesReplacementCharacters) {
  // Literals are split after a hex escape so the next letter is not read as another hex digit. A
  // cut-short sequence gives one replacement, while each byte that cannot continue or start a
  // valid sequence gives its own.
  const std::vector<std::pair<std::string, std::wstring>> table = {
      {"a\xFF"
       "b",
       L"a\uFFFDb"},
      {"\xC3", L"\uFFFD"},  // cut short at the end
      {"\xE6\x97"
       "x",
       L"\uFFFDx"},                                       // cut short inside: one replacement
      {"\xC0\xAF", L"\uFFFD\uFFFD"},                      // overlong
      {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
      {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
  };
  for (const auto& [utf8, utf16] : table) EXPECT_EQ(to_wide(utf8), utf16);
}

TEST(WideText, UnpairedSurrogatesBecomeOneReplacementCharacterEach) {
  EXPECT_EQ(to_utf8(L"a\xD800"
                    L"b"),
            "a\uFFFD"
            "b");
  // A low surrogate cannot come first, and the high one after it has no partner, so each becomes
  // one replacement.
  EXPECT_EQ(to_utf8(L"\xDC00\xD800"), "\uFFFD\uFFFD");
  EXPECT_EQ(to_utf8(L"x\xD83D"), "x\uFFFD");
}

TEST(WideText, PathsAreUtf8Outside) {
  const std::filesystem::path path = path_from_utf8(R"(C:\Users\Zoë\日本 😀\a.exe)");
  // The native form is UTF-16, with the emoji stored as a surrogate pair.
  EXPECT_EQ(path.native(), L"C:\\Users\\Zo\u00EB\\\u65E5\u672C \xD83D\xDE00\\a.exe");
  EXPECT_EQ(path_to_utf8(path), R"(C:\Users\Zoë\日本 😀\a.exe)");
}

}  // namespace
}  // namespace ostrel::base::win32
