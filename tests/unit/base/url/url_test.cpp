/*
 * Checks Url parsing, serialization and the query and fragment setters against expected href and
 * component strings. Most tests build a Url through parse_ok, change or read it, and compare
 * href() or a single accessor; table-driven tests loop over cases and stream the input into each
 * failure message. The setters are exercised on the hosted root and on a non-special scheme, to
 * show where percent-encoding differs. Parse tests cover ports, host kinds, opaque paths,
 * resolution against a base, rejected inputs, invalid UTF-8 and stripping of control characters.
 */
#include "base/url/url.hpp"

#include <gtest/gtest.h>

namespace ostrel::base {
namespace {

constexpr std::string_view HOSTED_ROOT = "https://app.example/";

// The EXPECT_TRUE message, and with it url.error(), is only evaluated when parsing failed. In that
// case the test goes on with about:blank, so later expectations fail against that URL instead of
// the test dereferencing an empty result.
Url parse_ok(std::string_view input) {
  auto url = Url::parse(input);
  EXPECT_TRUE(url.has_value()) << input << ": " << url.error();
  return url ? *url : *Url::parse("about:blank");
}

// With an https URL, set_query percent-encodes space, double quote, apostrophe, '#', '<', '>' and
// non-ASCII bytes, and leaves an existing %20 as it is. An empty query still writes the '?'.
// Setting the query never creates a fragment.
TEST(UrlSetQuery, PutsADeepLinkQueryOntoTheHostedRoot) {
  const struct {
    std::string_view query;
    std::string_view href;
    std::string_view stored;
  } cases[] = {
      {"a=1", "https://app.example/?a=1", "a=1"},
      {"", "https://app.example/?", ""},
      {"q=\"a b\"&n='\xC3\xA9'", "https://app.example/?q=%22a%20b%22&n=%27%C3%A9%27",
       "q=%22a%20b%22&n=%27%C3%A9%27"},
      {"x#y<z>", "https://app.example/?x%23y%3Cz%3E", "x%23y%3Cz%3E"},
      {"already%20encoded", "https://app.example/?already%20encoded", "already%20encoded"},
  };
  for (const auto& c : cases) {
    Url url = parse_ok(HOSTED_ROOT);
    url.set_query(c.query);
    EXPECT_EQ(url.href(), c.href) << c.query;
    EXPECT_EQ(url.query(), c.stored) << c.query;
    EXPECT_EQ(url.fragment(), std::nullopt);
  }
}

// Passing nullopt drops the '?' together with its text, while the path and fragment survive.
TEST(UrlSetQuery, AbsentClearsOnlyTheQuery) {
  Url url = parse_ok("https://app.example/p?a=1#f");
  url.set_query(std::nullopt);
  EXPECT_EQ(url.href(), "https://app.example/p#f");
  EXPECT_EQ(url.query(), std::nullopt);
}

// The apostrophe stays literal here because "ostrel" is not a special scheme; under https in the
// table above it became %27. The space is encoded either way.
TEST(UrlSetQuery, ApostropheIsKeptForNonSpecialSchemes) {
  Url url = parse_ok("ostrel://open/");
  url.set_query("a'b c");
  EXPECT_EQ(url.href(), "ostrel://open/?a'b%20c");
}

// Fragment encoding differs from query encoding: space, backtick, '"', '<' and '>' are escaped,
// but '#', '?' and the apostrophe are kept. A tab and each non-ASCII byte become %XX.
TEST(UrlSetFragment, PutsADeepLinkFragmentOntoTheHostedRoot) {
  const struct {
    std::string_view fragment;
    std::string_view href;
  } cases[] = {
      {"b", "https://app.example/#b"},
      {"", "https://app.example/#"},
      {"a b`\"<>#?'", "https://app.example/#a%20b%60%22%3C%3E#?'"},
      {"\xC3\xA9\t", "https://app.example/#%C3%A9%09"},
  };
  for (const auto& c : cases) {
    Url url = parse_ok(HOSTED_ROOT);
    url.set_fragment(c.fragment);
    EXPECT_EQ(url.href(), c.href) << c.fragment;
  }
}

TEST(UrlSetFragment, AbsentClearsOnlyTheFragment) {
  Url url = parse_ok("https://app.example/?a=1#f");
  url.set_fragment(std::nullopt);
  EXPECT_EQ(url.href(), "https://app.example/?a=1");
  EXPECT_EQ(url.fragment(), std::nullopt);
}

// Parsing the href again must yield an equal Url (operator==), and the stored query and fragment
// hold the encoded text, e.g. "x y" is read back as "x%20y".
TEST(UrlSetQueryAndFragment, ResultReadsBackAsTheSameUrl) {
  Url url = parse_ok(HOSTED_ROOT);
  url.set_query("a=1&b=x y");
  url.set_fragment("section 2");
  const Url reparsed = parse_ok(url.href());
  EXPECT_EQ(reparsed, url);
  EXPECT_EQ(reparsed.query(), "a=1&b=x%20y");
  EXPECT_EQ(reparsed.fragment(), "section%202");
}

// A bare '?' or '#' yields an empty string rather than nullopt, so the two states stay distinct
// and "?#" survives serialization.
TEST(UrlParse, EmptyQueryAndFragmentAreKept) {
  const Url with_empty = parse_ok("https://h/?#");
  EXPECT_EQ(with_empty.href(), "https://h/?#");
  EXPECT_EQ(with_empty.query(), "");
  EXPECT_EQ(with_empty.fragment(), "");
  const Url without = parse_ok("https://h/");
  EXPECT_EQ(without.query(), std::nullopt);
  EXPECT_EQ(without.fragment(), std::nullopt);
}

// The scheme is lowercased and the "./" and "b/.." segments are removed. Because the scheme is not
// special, the host and userinfo keep their case.
TEST(UrlParse, ComponentsOfADeepLink) {
  const Url url = parse_ok("OSTREL://User:Pw@Open/a/./b/../c?x=1#frag");
  EXPECT_EQ(url.href(), "ostrel://User:Pw@Open/a/c?x=1#frag");
  EXPECT_EQ(url.scheme(), "ostrel");
  EXPECT_EQ(url.username(), "User");
  EXPECT_EQ(url.password(), "Pw");
  EXPECT_EQ(url.host(), "Open");
  EXPECT_EQ(url.path(), "/a/c");
  EXPECT_EQ(url.query(), "x=1");
  EXPECT_EQ(url.fragment(), "frag");
  EXPECT_FALSE(url.is_special());
}

// port() is nullopt when no port is given or when it equals the scheme's default, such as 443 for
// https. port_or_default() fills in that default, or 0 for file and unknown schemes. An explicit
// ":0" on http is not a default, so it stays as 0.
TEST(UrlParse, PortIsAbsentWhenDefaultAndKnownThroughPortOrDefault) {
  const struct {
    std::string_view input;
    std::optional<std::uint16_t> port;
    std::uint16_t port_or_default;
  } cases[] = {
      {"https://h", std::nullopt, 443},
      {"https://h:443", std::nullopt, 443},
      {"https://h:8443", 8443, 8443},
      {"http://h:80/", std::nullopt, 80},
      {"ftp://h", std::nullopt, 21},
      {"ws://h", std::nullopt, 80},
      {"wss://h", std::nullopt, 443},
      {"file:///x", std::nullopt, 0},
      {"foo://h:5", 5, 5},
      {"foo://h", std::nullopt, 0},
      {"http://h:0", 0, 0},
  };
  for (const auto& c : cases) {
    const Url url = parse_ok(c.input);
    EXPECT_EQ(url.port(), c.port) << c.input;
    EXPECT_EQ(url.port_or_default(), c.port_or_default) << c.input;
  }
}

// Domains are lowercased and percent-decoded, and non-ASCII labels become punycode. Hex, octal and
// single-number IPv4 forms are normalized to dotted decimal. IPv6 compresses the longest zero run,
// which is why [1:0:0:2:0:0:0:3] keeps its first "0:0". An embedded IPv4 is printed in hex. Opaque
// hosts keep their case and escapes, file hosts "localhost" and none both give "", and mailto has
// no host at all.
TEST(UrlParse, HostsAreSerializedByKind) {
  const struct {
    std::string_view input;
    std::optional<std::string_view> host;
  } cases[] = {
      {"https://EXAMPLE.com./", "example.com."},
      {"https://b%C3%BCcher.example/", "xn--bcher-kva.example"},
      {"http://0x7f.1/", "127.0.0.1"},
      {"http://0300.0250.1/", "192.168.0.1"},
      {"http://4294967295/", "255.255.255.255"},
      {"http://[0:0:0:0:0:0:0:1]/", "[::1]"},
      {"http://[1:0:0:2:0:0:0:3]/", "[1:0:0:2::3]"},
      {"http://[::ffff:192.168.0.1]/", "[::ffff:c0a8:1]"},
      {"foo://H%41st/", "H%41st"},
      {"file:///x", ""},
      {"file://localhost/x", ""},
      {"mailto:a@b", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_ok(c.input).host(), c.host) << c.input;
  }
}

// An opaque path is kept verbatim, case included, while the query after it is still
// percent-encoded.
TEST(UrlParse, OpaquePathsKeepTheirText) {
  const Url url = parse_ok("mailto:Someone@Example.com?subject=hi there");
  EXPECT_EQ(url.path(), "Someone@Example.com");
  EXPECT_EQ(url.query(), "subject=hi%20there");
  EXPECT_EQ(url.host(), std::nullopt);
}

// The empty input keeps the base's query but not its fragment. Backslashes count as slashes for
// https. An opaque base accepts only a fragment. For file URLs, "C|" is read as drive "C:" and
// replaces the base's drive.
TEST(UrlParse, ResolvesAgainstABase) {
  const Url base = parse_ok("https://h/a/b/c?q#f");
  const Url opaque_base = parse_ok("about:blank");
  const struct {
    std::string_view input;
    const Url& base;
    std::string_view href;
  } cases[] = {
      {"../d?e", base, "https://h/a/d?e"},
      {"//other/x", base, "https://other/x"},
      {"?z", base, "https://h/a/b/c?z"},
      {"", base, "https://h/a/b/c?q"},
      {"\\x\\y", base, "https://h/x/y"},
      {"#g", opaque_base, "about:blank#g"},
      {"C|/dir", parse_ok("file:///D:/old/file"), "file:///C:/dir"},
  };
  for (const auto& c : cases) {
    const auto url = Url::parse(c.input, c.base);
    ASSERT_TRUE(url.has_value()) << c.input;
    EXPECT_EQ(url->href(), c.href) << c.input;
  }
}

// Each input must be rejected with a non-empty reason; the list covers empty and missing schemes,
// empty or malformed hosts, bad ports, out-of-range IPv4, forbidden or undecodable host code
// points, and a relative input with an opaque base.
TEST(UrlParse, ErrorsComeBackWithAReason) {
  const std::string_view inputs[] = {
      "",
      "no scheme",
      "http://",
      "http://exa mple.com/",
      "http://[::1/",
      "http://[1:2:3:4:5:6:7:8:9]/",
      "http://h:65536/",
      "http://h:8x/",
      "http://1.2.3.256/",
      "http://0x100000000/",
      "https://a%00b/",
      "http://user@/",
      "http://ex%ample/",
      "https://\xEF\xB7\x90.com/",
      "https://a<b/",
      "foo://a b/",
  };
  for (const std::string_view input : inputs) {
    const auto url = Url::parse(input);
    // The message calls url->href(), which is only evaluated when the assertion fails, that is,
    // when a value exists.
    ASSERT_FALSE(url.has_value()) << input << " parsed as " << url->href();
    EXPECT_FALSE(url.error().empty()) << input;
  }
  const auto relative = Url::parse("x", parse_ok("about:blank"));
  ASSERT_FALSE(relative.has_value());
  EXPECT_FALSE(relative.error().empty());
}

// In the path, query and fragment, each invalid sequence becomes one U+FFFD, encoded as %EF%BF%BD:
// the lone \xFF gives one, the truncated \xE2\x82 gives one, and \xC0\xAF gives two. In a host,
// raw or percent-encoded invalid bytes make parsing fail.
TEST(UrlParse, InvalidUtf8IsReadAsReplacementCharacters) {
  const Url url = parse_ok("https://h/\xFF?\xE2\x82#\xC0\xAF");
  EXPECT_EQ(url.path(), "/%EF%BF%BD");
  EXPECT_EQ(url.query(), "%EF%BF%BD");
  EXPECT_EQ(url.fragment(), "%EF%BF%BD%EF%BF%BD");
  EXPECT_FALSE(Url::parse("https://a\xFF/").has_value());
  EXPECT_FALSE(Url::parse("https://a%FF/").has_value());
}

TEST(UrlParse, ControlsAndSpacesAroundTheInputAndTabsOrNewlinesInsideAreDropped) {
  // The explicit length of 22 is needed because the literal starts with a NUL, at which a plain
  // char pointer would end the view. Leading and trailing C0 controls and spaces are trimmed, and
  // the tab, newline and CR inside are removed.
  EXPECT_EQ(parse_ok(std::string_view("\x00 \x1f https://h/a\tb\nc\r \x01", 22)).href(),
            "https://h/abc");
}

}  // namespace
}  // namespace ostrel::base
