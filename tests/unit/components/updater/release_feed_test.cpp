/*
 * Tests read_release_feed, which checks a parsed JSON document and turns it into a ReleaseFeed,
 * and select_download, which picks the download for the first platform key found. The version
 * comes from version or name, never both, and v0.1.2 reads as 0.1.2. Null counts as absent for
 * notes, pub_date and platforms, and unknown members such as extra are ignored. Without platforms
 * the top-level url and signature are required; beside platforms they are ignored.
 */
#include "components/updater/release_feed.hpp"

#include <gtest/gtest.h>

namespace ostrel::components::updater {
namespace {

// Keys in the order select_download tries them.
const std::vector<std::string> KEYS = {"windows-x86_64-nsis", "windows-x86_64"};

// On failure the expectation fails and an empty ReleaseFeed comes back, so the test goes on.
ReleaseFeed read(const char* text) {
  const auto feed = read_release_feed(base::Json::parse(text));
  EXPECT_TRUE(feed.has_value()) << text << ": " << feed.error();
  return feed.value_or(ReleaseFeed{});
}

// Returns the error text, or an empty string when the document was wrongly accepted.
std::string refusal(const char* text) {
  const auto feed = read_release_feed(base::Json::parse(text));
  EXPECT_FALSE(feed.has_value()) << text;
  return feed ? "" : feed.error();
}

TEST(ReleaseFeed, ReadsAFullDocument) {
  const auto feed = read(R"({"version": "v0.1.2", "notes": "Fixes", "pub_date":
      "2024-05-01T12:00:00Z", "platforms": {"windows-x86_64": {"url":
      "https://dl.test/a.exe", "signature": "c2ln"}}, "extra": 1})");
  EXPECT_EQ(feed.version.to_string(), "0.1.2");
  EXPECT_EQ(feed.notes, "Fixes");
  EXPECT_EQ(feed.pub_date, "2024-05-01T12:00:00Z");
  const auto download = select_download(feed, KEYS).value();
  EXPECT_EQ(download.url.href(), "https://dl.test/a.exe");
  EXPECT_EQ(download.signature, "c2ln");
}

TEST(ReleaseFeed, NameStandsForVersionAndNullsForOptionalMembers) {
  // The name member stands in for version, and vv1.0.0-beta.1 reads as 1.0.0-beta.1.
  const auto feed = read(R"({"name": "vv1.0.0-beta.1", "notes": null, "pub_date": null,
      "platforms": null, "url": "https://dl.test/a", "signature": "s"})");
  EXPECT_EQ(feed.version.to_string(), "1.0.0-beta.1");
  EXPECT_EQ(feed.notes, std::nullopt);
  EXPECT_EQ(select_download(feed, KEYS).value().url.href(), "https://dl.test/a");
}

TEST(ReleaseFeed, TheFirstPlatformKeyWinsAndTopLevelDownloadsAreIgnoredBesidePlatforms) {
  const auto feed = read(R"({"version": "0.1.2", "url": "https://dl.test/top",
      "signature": "top", "platforms": {
        "windows-x86_64": {"url": "https://dl.test/second", "signature": "2"},
        "windows-x86_64-nsis": {"url": "https://dl.test/first", "signature": "1"}}})");
  // The order of KEYS decides, not the order of members in the JSON object.
  EXPECT_EQ(select_download(feed, KEYS).value().url.href(), "https://dl.test/first");
}

TEST(ReleaseFeed, NoMatchingPlatformListsTheKeysTried) {
  const auto feed = read(R"({"version": "0.1.2", "platforms": {"darwin-aarch64":
      {"url": "https://dl.test/mac", "signature": "s"}}})");
  const auto download = select_download(feed, KEYS);
  ASSERT_FALSE(download.has_value());
  EXPECT_EQ(download.error(),
            "the release feed has no entry for this platform; tried \"windows-x86_64-nsis\", "
            "\"windows-x86_64\"");
}

// Each reason follows the common prefix. The invalid url case checks only the start, because the
// URL parser's message follows it. A document holding only a version is refused for url before
// signature.
TEST(ReleaseFeed, RefusesUnreadableDocuments) {
  const std::string prefix = "the release feed document is unreadable: ";
  const struct {
    const char* document;
    const char* reason;
  } cases[] = {
      {R"([1])", "it is not a JSON object"},
      {R"({"url": "https://dl.test/a", "signature": "s"})", "the `version` field was not set"},
      {R"({"version": "0.1.2", "name": "0.1.2", "url": "https://d.test/a", "signature": "s"})",
       "it has both `version` and `name`"},
      {R"({"version": 2, "url": "https://dl.test/a", "signature": "s"})", "`version` must be text"},
      {R"({"version": "0.1.2", "url": "https://dl.test/a"})", "the `signature` field was not set"},
      {R"({"version": "0.1.2", "signature": "s"})", "the `url` field was not set"},
      {R"({"version": "0.1.2"})", "the `url` field was not set"},
      {R"({"version": "0.1.2", "notes": 3, "url": "https://d.test/a", "signature": "s"})",
       "`notes` must be text or null"},
      {R"({"version": "0.1.2", "pub_date": "yesterday", "url": "https://d.test/a",
           "signature": "s"})",
       "`pub_date` \"yesterday\" is not an RFC 3339 date-time"},
      {R"({"version": "0.1.2", "platforms": []})", "`platforms` must be an object or null"},
      {R"({"version": "0.1.2", "platforms": {"linux-x86_64": "https://d.test/a"}})",
       "platform entry \"linux-x86_64\" must be an object"},
      {R"({"version": "0.1.2", "platforms": {"linux-x86_64": {"url": "https://d.test/a"}}})",
       "platform entry \"linux-x86_64\": the `signature` field was not set"},
      {R"({"version": "0.1.2", "url": "not a url", "signature": "s"})",
       "`url` \"not a url\" is not a valid URL: "},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(refusal(c.document).starts_with(prefix + c.reason)) << refusal(c.document);
  }
  // 1.0 has only two numbers, so it is no semantic version.
  EXPECT_TRUE(refusal(R"({"version": "1.0", "url": "https://d.test/a", "signature": "s"})")
                  .starts_with(prefix + "invalid semantic version \"1.0\""));
}

}  // namespace
}  // namespace ostrel::components::updater
