/*
 * Checks two matchers. GlobPattern matches window and webview labels over the whole label,
 * case-sensitively, with * standing for any run including none and ? for exactly one character.
 * UrlPattern is compiled from an origin and matches any path, query and fragment with the same
 * scheme, host and port. It refuses to compile text carrying a path, query, fragment, user info or
 * no origin at all.
 */
#include <gtest/gtest.h>

#include "app/context/glob_pattern.hpp"
#include "app/context/url_pattern.hpp"

namespace ostrel::app {
namespace {

struct GlobCase {
  std::string pattern;
  std::string label;
  bool matches;
};

class Glob : public ::testing::TestWithParam<GlobCase> {};

// The match must cover the whole label, so "mai" and "main2" both fail against "main".
TEST_P(Glob, MatchesTheWholeLabel) {
  EXPECT_EQ(GlobPattern(GetParam().pattern).matches(GetParam().label), GetParam().matches);
}

// "aXbYcZ" fails "a*b*c" because the label must end at the final c; "*" matches even the empty
// label.
INSTANTIATE_TEST_SUITE_P(
    Labels, Glob,
    ::testing::Values(GlobCase{"main", "main", true}, GlobCase{"main", "Main", false},
                      GlobCase{"main", "main2", false}, GlobCase{"main", "mai", false},
                      GlobCase{"main", "", false}, GlobCase{"main", "popup-0", false},
                      GlobCase{"popup-*", "popup-0", true}, GlobCase{"popup-*", "popup-", true},
                      GlobCase{"popup-*", "popup", false}, GlobCase{"*-view", "main-view", true},
                      GlobCase{"a*b*c", "aXbYbZc", true}, GlobCase{"a*b*c", "aXbYcZ", false},
                      GlobCase{"m?in", "main", true}, GlobCase{"m?in", "min", false},
                      GlobCase{"*", "", true}));

base::Url url(const std::string& text) { return base::Url::parse(text).value(); }

TEST(UrlPattern, MatchesEveryPathQueryAndFragmentOfTheOrigin) {
  const auto pattern = UrlPattern::compile("https://app.example.com").value();
  EXPECT_TRUE(pattern.matches(url("https://app.example.com")));
  EXPECT_TRUE(pattern.matches(url("https://app.example.com/")));
  EXPECT_TRUE(pattern.matches(url("https://app.example.com/a/b?c=d#e")));
  // Host case is ignored, and :443 is the default https port.
  EXPECT_TRUE(pattern.matches(url("https://App.Example.com:443/x")));
  EXPECT_FALSE(pattern.matches(url("http://app.example.com/")));
  EXPECT_FALSE(pattern.matches(url("https://app.example.com:8443/")));
  EXPECT_FALSE(pattern.matches(url("https://example.com/")));
  // The host must be the same, not a subdomain of it nor a longer name that begins with it.
  EXPECT_FALSE(pattern.matches(url("https://evil.app.example.com/")));
  EXPECT_FALSE(pattern.matches(url("https://app.example.com.evil.test/")));
  EXPECT_FALSE(pattern.matches(url("wss://app.example.com/")));
}

TEST(UrlPattern, KeepsAnExplicitPort) {
  // The explicit port is kept, so the same host without a port, and so on 443, does not match.
  const auto pattern = UrlPattern::compile("https://localhost:8443").value();
  EXPECT_TRUE(pattern.matches(url("https://localhost:8443/inbox")));
  EXPECT_FALSE(pattern.matches(url("https://localhost/inbox")));
}

TEST(UrlPattern, EmptyQueryAndFragmentStandForAny) {
  // An empty query and an empty fragment are accepted when compiling and place no limit on
  // matching.
  const auto pattern = UrlPattern::compile("https://app.example.com/?#").value();
  EXPECT_TRUE(pattern.matches(url("https://app.example.com/a?b#c")));
}

TEST(UrlPattern, RefusesTextsThatAreNotAnOrigin) {
  for (const auto* text : {"https://app.example.com/inbox", "https://app.example.com/?q=1",
                           "https://app.example.com/#top", "https://user@app.example.com",
                           "not a url", "mailto:someone@example.com"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(UrlPattern::compile(text));
  }
}

}  // namespace
}  // namespace ostrel::app
