/*
 * Tests the UTF-8 helpers. `replace_invalid_utf8` is run on named cases, each expecting a given
 * output where each malformed sequence becomes one or more U+FFFD replacement characters.
 * `is_valid_utf8` is checked on a table of well-formed and ill-formed texts.
 */
#include "base/text/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::base {
namespace {

using namespace std::string_literals;

// The UTF-8 encoding of U+FFFD, the replacement character.
const std::string FFFD = "\xEF\xBF\xBD";

// The name becomes the test's suffix, so it may hold only letters, digits and underscores.
struct Utf8Case {
  std::string name;
  std::string input;
  std::string expected;
};

class ReplaceInvalidUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(ReplaceInvalidUtf8, ReplacesEachMalformedSequence) {
  EXPECT_EQ(replace_invalid_utf8(GetParam().input), GetParam().expected);
}

// A truncated but so far valid prefix becomes one U+FFFD. Bytes that can never start a valid
// sequence, as in the overlong, surrogate and above-Unicode cases, give one U+FFFD each. In
// "cut_by_lead" only the first C3 is replaced, because the second one starts a valid pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceInvalidUtf8,
    ::testing::Values(Utf8Case{"ascii", "ostrel://x?a=1", "ostrel://x?a=1"},
                      Utf8Case{"two_byte", "caf\xC3\xA9", "caf\xC3\xA9"},
                      Utf8Case{"four_byte", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
                      Utf8Case{"nul_kept", "a\0b"s, "a\0b"s},
                      Utf8Case{"stray_continuation", "a\x80z", "a" + FFFD + "z"},
                      Utf8Case{"invalid_lead", "\xFF", FFFD},
                      Utf8Case{"truncated_at_end", "ab\xE2\x82", "ab" + FFFD},
                      Utf8Case{"cut_by_ascii",
                               "\xE2\x82"
                               "A",
                               FFFD + "A"},
                      Utf8Case{"overlong", "\xC0\xAF", FFFD + FFFD},
                      Utf8Case{"surrogate", "\xED\xA0\x80", FFFD + FFFD + FFFD},
                      Utf8Case{"above_unicode", "\xF4\x90\x80\x80", FFFD + FFFD + FFFD + FFFD},
                      Utf8Case{"cut_by_lead", "\xC3\xC3\xA9", FFFD + "\xC3\xA9"}),
    [](const auto& param_info) { return param_info.param.name; });

TEST(Utf8, AcceptsWellFormedTextOnly) {
  struct Case {
    std::string text;
    bool valid;
  };
  const std::vector<Case> table = {
      {"", true},
      {"ascii", true},
      {"\xC3\xA9", true},
      {"\xE2\x82\xAC", true},
      {"\xEF\xBF\xBF", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xF4\x8F\xBF\xBF", true},      // U+10FFFF
      {std::string("a\0b", 3), true},  // NUL is a character
      {"long ascii run before the end \xC3\xA9", true},
      {"\x80", false},              // lone continuation byte
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xC3", false},  // cut short
      {"\xE2\x82", false},
      {"\xE2\x28\xA1", false},                        // bad continuation
      {"sixteen ascii b\xFF and more after it", false},  // past the first eight-byte blocks
  };
  // PrintToString escapes the bytes, so a failure shows which text it was.
  for (const auto& [text, valid] : table) {
    EXPECT_EQ(is_valid_utf8(text), valid) << ::testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace ostrel::base
