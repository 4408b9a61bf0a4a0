/*
 * Tests the semantic version parser and its two orderings against a shared JSON file of valid,
 * invalid, ordered and pairwise cases. The JSON is loaded once and reused by every test that reads
 * it. `compare_precedence` ignores build metadata, while `operator<` and `==` use it to break ties
 * after precedence. The remaining tables check field reading, the 64-bit limit on core numbers and
 * the exact error texts.
 */
#include "base/semver/semver.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "base/json/json.hpp"

namespace ostrel::base {
namespace {

// OSTREL_TESTDATA_DIR comes from the build. EXPECT rather than ASSERT is used because this
// function must return a value.
Json load_cases() {
  std::ifstream file(std::string(OSTREL_TESTDATA_DIR) + "/semver/precedence.json");
  EXPECT_TRUE(file.is_open());
  return Json::parse(file);
}

// The static is loaded on first use and shared by all tests in this program.
const Json& cases() {
  static const Json loaded = load_cases();
  return loaded;
}

// On a parse failure the failure is recorded and a default SemVer is returned, so the calling test
// can carry on.
SemVer parsed(const std::string& text) {
  const auto version = parse_semver(text);
  EXPECT_TRUE(version.has_value()) << text << ": " << version.error();
  return version.value_or(SemVer{});
}

// Collapses a strong_ordering to -1, 0 or 1 so it can be compared with the JSON's "cmp" numbers.
int sign(std::strong_ordering order) { return order < 0 ? -1 : (order > 0 ? 1 : 0); }

TEST(SemVer, AcceptsEveryValidVersionAndWritesItBackUnchanged) {
  ASSERT_FALSE(cases()["valid"].empty());
  for (const auto& entry : cases()["valid"]) {
    const auto text = entry.get<std::string>();
    const auto version = parse_semver(text);
    ASSERT_TRUE(version.has_value()) << text << ": " << version.error();
    EXPECT_EQ(version->to_string(), text);
  }
}

TEST(SemVer, RejectsEveryInvalidVersion) {
  ASSERT_FALSE(cases()["invalid"].empty());
  for (const auto& entry : cases()["invalid"]) {
    const auto text = entry["version"].get<std::string>();
    const auto version = parse_semver(text);
    ASSERT_FALSE(version.has_value()) << text << " should fail: " << entry["reason"];
    // `rfind(prefix, 0) == 0` checks that the error starts with the prefix.
    EXPECT_EQ(version.error().rfind("invalid semantic version \"", 0), 0U);
  }
}

TEST(SemVer, CoreNumbersMustFitIn64BitsButPreReleaseNumbersNeedNot) {
  const auto& texts = cases()["valid_exceeding_uint64"];
  ASSERT_EQ(texts.size(), 2U);
  // The first text has a core number above 2^64-1, so it must be refused with that bound named in
  // the error.
  const auto huge_core = parse_semver(texts[0].get<std::string>());
  ASSERT_FALSE(huge_core.has_value());
  EXPECT_EQ(huge_core.error(), "invalid semantic version \"" + texts[0].get<std::string>() +
                                   "\": a version number is larger than 18446744073709551615");

  const SemVer huge_pre_release = parsed(texts[1].get<std::string>());
  EXPECT_EQ(huge_pre_release.pre_release, std::vector<std::string>{"18446744073709551616"});
  // A numeric pre-release identifier compares by value, so ...616 is above ...615 even though
  // neither fits in 64 bits.
  EXPECT_EQ(sign(compare_precedence(huge_pre_release, parsed("1.0.0-18446744073709551615"))), 1);
  // Numeric identifiers sort below alphanumeric ones, so it is still below "a".
  EXPECT_EQ(sign(compare_precedence(huge_pre_release, parsed("1.0.0-a"))), -1);
}

TEST(SemVer, OrderedChainsAscendByPrecedenceAndByTotalOrder) {
  ASSERT_FALSE(cases()["ordered"].empty());
  for (const auto& chain : cases()["ordered"]) {
    const auto& versions = chain["versions"];
    // Every pair i < j is checked, so a chain of 4 versions gives 6 pairs, each in both
    // directions.
    for (std::size_t i = 0; i < versions.size(); ++i) {
      for (std::size_t j = i + 1; j < versions.size(); ++j) {
        const SemVer lower = parsed(versions[i].get<std::string>());
        const SemVer higher = parsed(versions[j].get<std::string>());
        EXPECT_EQ(sign(compare_precedence(lower, higher)), -1)
            << versions[i] << " < " << versions[j];
        EXPECT_EQ(sign(compare_precedence(higher, lower)), 1)
            << versions[j] << " > " << versions[i];
        // `operator<` must agree with precedence whenever precedence differs.
        EXPECT_LT(lower, higher) << versions[i] << " < " << versions[j];
      }
    }
  }
}

TEST(SemVer, PairwisePrecedenceMatchesTheExpectedSign) {
  ASSERT_FALSE(cases()["comparisons"].empty());
  for (const auto& entry : cases()["comparisons"]) {
    const SemVer a = parsed(entry["a"].get<std::string>());
    const SemVer b = parsed(entry["b"].get<std::string>());
    const int expected = entry["cmp"].get<int>();
    EXPECT_EQ(sign(compare_precedence(a, b)), expected)
        << entry["a"] << " vs " << entry["b"] << ": " << entry["rule"];
    // Swapping the arguments must negate the sign.
    EXPECT_EQ(sign(compare_precedence(b, a)), -expected) << entry["b"] << " vs " << entry["a"];
  }
}

TEST(SemVer, ReadsEachField) {
  // "007" is accepted in build metadata, though a leading zero in a numeric pre-release identifier
  // is refused.
  const SemVer version = parsed("1.22.333-rc.1.x-y+build.007.sha");
  EXPECT_EQ(version.major, 1U);
  EXPECT_EQ(version.minor, 22U);
  EXPECT_EQ(version.patch, 333U);
  EXPECT_EQ(version.pre_release, (std::vector<std::string>{"rc", "1", "x-y"}));
  EXPECT_EQ(version.build, (std::vector<std::string>{"build", "007", "sha"}));
  // The largest uint64 value is still accepted as a core number.
  EXPECT_EQ(parsed("18446744073709551615.0.0").major, 18446744073709551615U);
}

TEST(SemVer, BuildMetadataBreaksTiesOnlyAfterPrecedence) {
  struct Case {
    const char* lower;
    const char* higher;
  };
  const Case table[] = {
      {"1.0.0", "1.0.0+build"},             // none sorts below any metadata
      {"1.0.0+build.1", "1.0.0+build.2"},   // numeric identifiers by value
      {"1.0.0+build.2", "1.0.0+build.10"},  // not lexically
      {"1.0.0+1", "1.0.0+a"},               // numeric below alphanumeric
      {"1.0.0+a", "1.0.0+a.b"},             // a prefix sorts first
      {"1.0.0+B", "1.0.0+b"},               // ASCII order
      {"1.0.0+01", "1.0.0+1"},              // same value, different text: still ordered
      {"1.0.0-rc.1+zzz", "1.0.0"},          // pre-release decides before metadata
      {"0.1.1+build.99", "0.1.2"},          // core decides before metadata
      {"0.1.1-beta", "0.1.1"},              // a pre-release of a version is older
  };
  for (const auto& [lower_text, higher_text] : table) {
    const SemVer lower = parsed(lower_text);
    const SemVer higher = parsed(higher_text);
    // `operator<` compares precedence first and only then the build identifiers, with the same
    // rules as pre-release identifiers.
    EXPECT_LT(lower, higher) << lower_text << " < " << higher_text;
    EXPECT_GT(higher, lower) << higher_text << " > " << lower_text;
    EXPECT_NE(lower, higher);
  }
  EXPECT_EQ(parsed("1.0.0-rc.1+b.2"), parsed("1.0.0-rc.1+b.2"));
  // "+01" and "+1" differ under `operator<` yet have equal precedence, because precedence ignores
  // build metadata.
  EXPECT_EQ(sign(compare_precedence(parsed("1.0.0+01"), parsed("1.0.0+1"))), 0);
}

TEST(SemVer, NamesTheProblemInItsError) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case table[] = {
      {"1.0", "expected major.minor.patch"},
      {"01.0.0", "a version number must be digits without a leading zero"},
      {"1.0.0-alpha..1", "an identifier is empty"},
      {"1.0.0+build_1", "an identifier may hold only ASCII letters, digits and '-'"},
      {"1.0.0-01", "a numeric pre-release identifier has a leading zero"},
  };
  for (const auto& [text, reason] : table) {
    const auto version = parse_semver(text);
    ASSERT_FALSE(version.has_value()) << text;
    // Each error has the form: invalid semantic version "<text>": <reason>.
    EXPECT_EQ(version.error(), std::string("invalid semantic version \"") + text + "\": " + reason);
  }
}

}  // namespace
}  // namespace ostrel::base
