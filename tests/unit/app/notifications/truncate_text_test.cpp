/*
 * Tests truncate_text, which trims Unicode white space from both ends and counts what is left in
 * characters, not bytes. Text longer than the limit keeps the limit minus one characters followed
 * by the ellipsis. Malformed UTF-8 is replaced with U+FFFD before counting, so a cut sequence
 * counts as one character. Each case is a named parameter, so a failure reports the case by name.
 */
#include "app/notifications/truncate_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ostrel::app {
namespace {

// Repeats the bytes of piece, so a multi-byte piece gives a string with an exact character count.
std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Every character with the Unicode White_Space property.
const std::string WHITE_SPACE =
    "\t\n\v\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009"
    "\u200A\u2028\u2029\u202F\u205F\u3000";

// Four bytes in UTF-8, so 120 of them make 480 bytes yet still fit a limit of 120 characters.
constexpr std::string_view EMOJI = "\U0001F600";

struct TruncateCase {
  std::string name;
  std::string text;
  std::size_t max_chars;
  std::string expected;
};

class TruncateTextTest : public ::testing::TestWithParam<TruncateCase> {};

TEST_P(TruncateTextTest, TrimsAndShortens) {
  EXPECT_EQ(truncate_text(GetParam().text, GetParam().max_chars), GetParam().expected);
}

// U+200B and U+FEFF lack the White_Space property, so they survive trimming. A limit of 1 keeps a
// single character but cuts anything longer to the ellipsis alone, and a limit of 0 leaves
// nothing. In the cut-sequence case, a, b, the cut sequence and c make four characters over a
// limit of 3, giving ab and the ellipsis. At the end, a, b and one replacement make three
// characters, which fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, TruncateTextTest,
    ::testing::Values(
        TruncateCase{"Empty", "", 120, ""}, TruncateCase{"OnlyWhiteSpace", WHITE_SPACE, 120, ""},
        TruncateCase{"EveryWhiteSpaceCharacterIsTrimmed", WHITE_SPACE + "a b" + WHITE_SPACE, 120,
                     "a b"},
        TruncateCase{"InnerWhiteSpaceStays", "  a \t\n b  ", 120, "a \t\n b"},
        TruncateCase{"FormatCharactersAreNotWhiteSpace", "\u200Bx\uFEFF", 120, "\u200Bx\uFEFF"},
        TruncateCase{"ExactlyMaxIsKept", repeat("a", 120), 120, repeat("a", 120)},
        TruncateCase{"OneMoreIsShortenedToMax", repeat("a", 121), 120, repeat("a", 119) + "\u2026"},
        TruncateCase{"CountedAfterTrimming", "   " + repeat("a", 120) + "\n", 120,
                     repeat("a", 120)},
        TruncateCase{"CharactersNotBytesAreCounted", repeat(EMOJI, 120), 120, repeat(EMOJI, 120)},
        TruncateCase{"ShortenedBetweenCharacters", repeat(EMOJI, 121), 120,
                     repeat(EMOJI, 119) + "\u2026"},
        TruncateCase{"BodyLimit", repeat("\u00E9", 401), 400, repeat("\u00E9", 399) + "\u2026"},
        TruncateCase{"MaxOneKeepsOneCharacter", "a", 1, "a"},
        TruncateCase{"MaxOneShortensToTheEllipsis", "ab", 1, "\u2026"},
        TruncateCase{"MaxZeroLeavesNothing", "ab", 0, ""},
        TruncateCase{"MalformedBytesBecomeReplacementCharacters",
                     "a\xFF"
                     "b\xC0\xAF",
                     120, "a\uFFFDb\uFFFD\uFFFD"},
        TruncateCase{"SurrogateIsMalformed", "\xED\xA0\x80", 120, "\uFFFD\uFFFD\uFFFD"},
        TruncateCase{"CutSequenceCountsAsOneCharacter",
                     "ab\xE2\x80"
                     "c",
                     3, "ab\u2026"},
        TruncateCase{"CutSequenceAtTheEnd", "ab\xF0\x9F\x98", 3, "ab\uFFFD"}),
    [](const ::testing::TestParamInfo<TruncateCase>& param_info) { return param_info.param.name; });

// ELLIPSIS is the UTF-8 form of U+2026, three bytes, which shortened results end with.
TEST(TruncateText, EllipsisIsThreeBytes) { EXPECT_EQ(ELLIPSIS, "\xE2\x80\xA6"); }

}  // namespace
}  // namespace ostrel::app
