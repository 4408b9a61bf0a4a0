/*
 * Runs Url against a shared JSON list of URL parsing cases read from the test data directory. The
 * list is loaded once per suite into a static and handed to every test through cases(). parse_case
 * parses each entry's input, resolved against its base when one is given. The tests then check
 * expected failures, compare every component with the entry's fields, confirm that each href
 * parses back to itself, and check entries that fail only for lack of a base against an
 * opaque-path base. String entries in the array are skipped as comments.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/json/json.hpp"
#include "base/url/url.hpp"

namespace ostrel::base {
namespace {

// Entries marked "relativeTo" fail only for want of a base. Where a base is always present
// (about:blank, whose path is opaque), "any-base" entries parse and "non-opaque-path-base"
// entries still fail.
constexpr std::string_view OPAQUE_PATH_BASE = "about:blank";

// A missing file or unreadable JSON gives a default Json instead of stopping, so the problem
// surfaces when FileIsReadInPlace checks the array.
Json load_cases() {
  std::ifstream file(std::string(OSTREL_TESTDATA_DIR) + "/url/urltestdata.json", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  auto cases = read_json(text.str());
  return cases ? *cases : Json();
}

std::string describe(const Json& test) {
  std::string text = "input <" + test["input"].get<std::string>() + ">";
  if (!test["base"].is_null()) {
    text += " base <" + test["base"].get<std::string>() + ">";
  }
  return text;
}

// When the entry's base fails to parse, its error becomes the result, so such entries count as
// failures.
tl::expected<Url, std::string> parse_case(const Json& test) {
  const auto input = test["input"].get<std::string>();
  if (test["base"].is_null()) {
    return Url::parse(input);
  }
  const auto base = Url::parse(test["base"].get<std::string>());
  if (!base) {
    return base;
  }
  return Url::parse(input, *base);
}

// Absent and empty both give "", which matches the expected "search" and "hash" fields: query ""
// gives "" and query "a=1" gives "?a=1".
std::string prefixed(char prefix, std::optional<std::string_view> text) {
  return text && !text->empty() ? prefix + std::string(*text) : std::string();
}

std::string port_text(const Url& url) {
  return url.port() ? std::to_string(*url.port()) : std::string();
}

// The expected "host" is the hostname with ":port" added only when port() has a value, i.e. only
// for a non-default port. The origin is compared only for entries that list one.
void expect_components(const Url& url, const Json& test) {
  const std::string hostname(url.host().value_or(""));
  const std::string port = port_text(url);
  EXPECT_EQ(url.href(), test["href"].get<std::string>());
  EXPECT_EQ(std::string(url.scheme()) + ":", test["protocol"].get<std::string>());
  EXPECT_EQ(url.username(), test["username"].get<std::string>());
  EXPECT_EQ(url.password(), test["password"].get<std::string>());
  EXPECT_EQ(port.empty() ? hostname : hostname + ":" + port, test["host"].get<std::string>());
  EXPECT_EQ(hostname, test["hostname"].get<std::string>());
  EXPECT_EQ(port, test["port"].get<std::string>());
  EXPECT_EQ(url.path(), test["pathname"].get<std::string>());
  EXPECT_EQ(prefixed('?', url.query()), test["search"].get<std::string>());
  EXPECT_EQ(prefixed('#', url.fragment()), test["hash"].get<std::string>());
  if (test.contains("origin")) {
    EXPECT_EQ(url.origin().serialize(), test["origin"].get<std::string>());
  }
}

// The parsed list lives on the heap from SetUpTestSuite to TearDownTestSuite and is shared by
// every test in the suite, so cases() must not be called outside that span.
class UrlTestData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { cases_ = new Json(load_cases()); }
  static void TearDownTestSuite() {
    delete cases_;
    cases_ = nullptr;
  }
  static const Json& cases() { return *cases_; }

 private:
  static inline Json* cases_ = nullptr;
};

TEST_F(UrlTestData, FileIsReadInPlace) {
  ASSERT_TRUE(cases().is_array());
  EXPECT_FALSE(cases().empty());
}

TEST_F(UrlTestData, EveryCaseParsesOrFailsAsExpected) {
  for (const Json& test : cases()) {
    if (test.is_string()) {
      continue;  // a comment
    }
    SCOPED_TRACE(describe(test));
    const auto url = parse_case(test);
    if (test.value("failure", false)) {
      // url->href() is only evaluated when the expectation fails, i.e. when a value exists.
      EXPECT_FALSE(url.has_value()) << "parsed as <" << url->href() << ">";
      continue;
    }
    ASSERT_TRUE(url.has_value()) << url.error();
    expect_components(*url, test);
  }
}

// Every successful case must serialize to an href that reparses, with no base, to the same href.
TEST_F(UrlTestData, SerializedUrlsParseBackToThemselves) {
  for (const Json& test : cases()) {
    if (test.is_string() || test.value("failure", false)) {
      continue;
    }
    SCOPED_TRACE(describe(test));
    const auto url = parse_case(test);
    ASSERT_TRUE(url.has_value());
    const auto reparsed = Url::parse(url->href());
    ASSERT_TRUE(reparsed.has_value()) << reparsed.error();
    EXPECT_EQ(reparsed->href(), url->href());
  }
}

// The check that at least one entry was counted keeps the test from passing on a file without
// "relativeTo" entries.
TEST_F(UrlTestData, RelativeOnlyFailuresFollowTheirBaseKind) {
  const auto opaque_base = Url::parse(OPAQUE_PATH_BASE);
  ASSERT_TRUE(opaque_base.has_value());
  int checked = 0;
  for (const Json& test : cases()) {
    if (test.is_string() || !test.contains("relativeTo")) {
      continue;
    }
    SCOPED_TRACE(describe(test));
    const bool any_base = test["relativeTo"].get<std::string>() == "any-base";
    EXPECT_EQ(Url::parse(test["input"].get<std::string>(), *opaque_base).has_value(), any_base);
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace ostrel::base
