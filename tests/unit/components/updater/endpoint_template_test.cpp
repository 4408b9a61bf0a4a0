/*
 * Tests fill_endpoint, which replaces the {{target}}, {{arch}}, {{current_version}} and
 * {{bundle_type}} placeholders in an update URL with values from a Platform and the running
 * version, then parses the result again. Placeholders are filled in both path and query, and each
 * repeat is filled.
 */
#include "components/updater/endpoint_template.hpp"

#include <gtest/gtest.h>

namespace ostrel::components::updater {
namespace {

// The platform every fill below uses; its Nsis kind is written as nsis.
const Platform WINDOWS{"windows", "x86_64", InstallerKind::Nsis};

TEST(EndpointTemplate, FillsPlaceholdersInPathAndQuery) {
  const struct {
    const char* endpoint;
    const char* version;
    const char* filled;
  } cases[] = {
      {"https://feed.test/latest.json", "0.1.1", "https://feed.test/latest.json"},
      {"https://feed.test/{{target}}/{{arch}}/{{current_version}}/latest.json", "0.1.1",
       "https://feed.test/windows/x86_64/0.1.1/latest.json"},
      {"https://feed.test/latest.json?v={{current_version}}&kind={{bundle_type}}", "0.1.1",
       "https://feed.test/latest.json?v=0.1.1&kind=nsis"},
      {"https://feed.test/{{bundle_type}}?t={{target}}&t2={{target}}", "0.1.1",
       "https://feed.test/nsis?t=windows&t2=windows"},
      {"https://feed.test/{{current_version}}?v={{current_version}}", "1.0.0-rc.1+build.5",
       "https://feed.test/1.0.0-rc.1%2Bbuild.5?v=1.0.0-rc.1%2Bbuild.5"},
  };
  for (const auto& c : cases) {
    const auto endpoint = base::Url::parse(c.endpoint).value();
    const auto filled = fill_endpoint(endpoint, c.version, WINDOWS);
    ASSERT_TRUE(filled.has_value()) << c.endpoint << ": " << filled.error();
    EXPECT_EQ(filled->href(), c.filled) << c.endpoint;
  }
}

TEST(EndpointTemplate, PercentEncodesControlCharactersDelAndPlusInTheVersion) {
  // Each byte below 0x20, DEL and the plus sign become upper-case percent escapes, so + gives %2B,
  // 0x01 gives %01 and 0x7F gives %7F, while the space is left as is.
  EXPECT_EQ(percent_encode_version("1.0.0+a\x01\x7f b"), "1.0.0%2Ba%01%7F b");
}

TEST(EndpointTemplate, AFilledEndpointThatDoesNotParseFails) {
  // The template parses with braces in its host, but the filled host holds a space, so the filled
  // URL is refused and quoted in the error.
  const auto endpoint = base::Url::parse("https://{{target}}.test/latest.json");
  ASSERT_TRUE(endpoint.has_value());
  const auto filled =
      fill_endpoint(*endpoint, "0.1.1", {"bad host", "x86_64", InstallerKind::Unknown});
  ASSERT_FALSE(filled.has_value());
  EXPECT_TRUE(
      filled.error().starts_with("the update endpoint https://bad host.test/latest.json "
                                 "is not a valid URL: "))
      << filled.error();
}

}  // namespace
}  // namespace ostrel::components::updater
