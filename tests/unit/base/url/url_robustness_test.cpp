/*
 * Tests that URL parsing stays correct on very large and random inputs. The first test builds
 * inputs of LARGE repeated pieces that would make a careless parser slow or deeply recursive, and
 * checks each exact result. The second test glues random pieces into inputs, parses each alone and
 * against one of four base URLs, and checks that a failure carries a message. It also checks that
 * a success serializes to an href that reparses to itself and has a non-empty origin.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "base/url/url.hpp"

namespace ostrel::base {
namespace {

constexpr std::size_t LARGE = 200000;

// Reserves the full size up front so the build is linear.
std::string repeat(std::string_view piece, std::size_t count) {
  std::string out;
  out.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) {
    out += piece;
  }
  return out;
}

// Inputs shaped to make a careless parser go quadratic or deep; each must give the exact result.
TEST(UrlLargeInput, PathologicalShapesParseToTheirResult) {
  // The 200000 "../" segments pop all 200000 "a/" segments, leaving only "z".
  const auto dot_segments =
      Url::parse("https://h/" + repeat("a/", LARGE) + repeat("../", LARGE) + "z");
  ASSERT_TRUE(dot_segments.has_value());
  EXPECT_EQ(dot_segments->href(), "https://h/z");

  const auto at_signs = Url::parse("https://" + repeat("@", LARGE) + "h/");
  ASSERT_TRUE(at_signs.has_value());
  // Only the last "@" ends the user info. The other LARGE-1 become the username, each
  // percent-encoded as "%40".
  EXPECT_TRUE(at_signs->username() == repeat("%40", LARGE - 1));

  const auto spaces = Url::parse("https://h/?" + repeat(" ", LARGE) + "x");
  ASSERT_TRUE(spaces.has_value());
  EXPECT_TRUE(spaces->query() == repeat("%20", LARGE) + "x");

  const auto opaque_spaces = Url::parse("a:" + repeat(" ", LARGE) + "?");
  ASSERT_TRUE(opaque_spaces.has_value());
  // Only the last space before the "?" is encoded as "%20". The others stay as they are in the
  // opaque path.
  EXPECT_TRUE(opaque_spaces->path() == repeat(" ", LARGE - 1) + "%20");

  const auto long_label = Url::parse("https://" + repeat("a", LARGE) + ".com/");
  ASSERT_TRUE(long_label.has_value());
  EXPECT_TRUE(long_label->host() == repeat("a", LARGE) + ".com");

  // Each "ñ" label encodes to "xn--ida", 20000 times over.
  const auto many_labels = Url::parse("https://" + repeat("\xC3\xB1.", 20000) + "com/");
  ASSERT_TRUE(many_labels.has_value());
  EXPECT_TRUE(many_labels->host() == repeat("xn--ida.", 20000) + "com");

  // In file: URLs backslashes act as slashes and the drive "C|" becomes "C:", so each backslash
  // turns into a "/".
  const auto backslashes = Url::parse("file:\\\\C|" + repeat("\\", LARGE));
  ASSERT_TRUE(backslashes.has_value());
  EXPECT_TRUE(backslashes->href() == "file:///C:" + repeat("/", LARGE));

  EXPECT_FALSE(Url::parse("http://[" + repeat(":", LARGE) + "]/").has_value());
  // 200001 dotted numbers are far too many parts for an IPv4 address, so this must fail.
  EXPECT_FALSE(Url::parse("http://" + repeat("1.", LARGE) + "1/").has_value());
  // Leading zeros in a port are allowed, but the value 65536 is above 65535, so this fails while
  // 8080 parses.
  EXPECT_FALSE(Url::parse("http://h:" + repeat("0", LARGE) + "65536/").has_value());
  EXPECT_EQ(Url::parse("http://h:" + repeat("0", LARGE) + "8080/")->port(), 8080);
}

// Pieces that steer the parser into every state, glued together at random.
constexpr std::array<std::string_view, 40> PIECES = {"http:",
                                                     "https:",
                                                     "file:",
                                                     "foo:",
                                                     "blob:",
                                                     ":",
                                                     "/",
                                                     "//",
                                                     "\\",
                                                     "@",
                                                     ":@",
                                                     "[",
                                                     "]",
                                                     "[::1]",
                                                     "%",
                                                     "%2e",
                                                     "%41",
                                                     "%00",
                                                     "?",
                                                     "#",
                                                     ".",
                                                     "..",
                                                     "a",
                                                     "A",
                                                     "1",
                                                     "0x",
                                                     "255.",
                                                     "C|",
                                                     "c:",
                                                     "xn--",
                                                     "\xC3\xA9",
                                                     "\xF0\x9F\x92\xA9",
                                                     "\xFF",
                                                     "\xE3\x80\x82",
                                                     " ",
                                                     "\t",
                                                     std::string_view("\0", 1),
                                                     "\xC2\xAD",
                                                     "localhost",
                                                     ":8080"};

// Joins 0 to 12 random pieces, so the empty input can also occur.
std::string random_input(std::mt19937& random) {
  std::uniform_int_distribution<std::size_t> length(0, 12);
  std::uniform_int_distribution<std::size_t> piece(0, PIECES.size() - 1);
  std::string out;
  for (std::size_t i = length(random); i > 0; --i) {
    out += PIECES[piece(random)];
  }
  return out;
}

TEST(UrlArbitraryInput, NeverThrowsAndWhatParsesReadsBackTheSame) {
  // A fixed seed makes every run try the same inputs.
  std::mt19937 random(20240611);
  const std::array<tl::expected<Url, std::string>, 4> bases = {
      Url::parse("https://user:pw@h:8080/a/b?q#f"), Url::parse("file:///C:/dir/file"),
      Url::parse("foo://host/x/y"), Url::parse("about:blank")};
  for (int round = 0; round < 20000; ++round) {
    const std::string input = random_input(random);
    // The rounds take the four bases in turn. Each base is dereferenced, so all four must parse.
    const Url& base = *bases[static_cast<std::size_t>(round) % bases.size()];
    for (const auto& url : {Url::parse(input), Url::parse(input, base)}) {
      if (!url) {
        EXPECT_FALSE(url.error().empty()) << input;
        continue;
      }
      // Serializing and parsing again must give the same href, so serialization must be stable.
      const auto reparsed = Url::parse(url->href());
      ASSERT_TRUE(reparsed.has_value()) << input << " -> " << url->href();
      EXPECT_EQ(reparsed->href(), url->href()) << input;
      // Even an opaque origin serializes to "null", so the text is never empty.
      EXPECT_FALSE(url->origin().serialize().empty());
    }
  }
}

}  // namespace
}  // namespace ostrel::base
