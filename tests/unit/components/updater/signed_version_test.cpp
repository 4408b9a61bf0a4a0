/*
 * Tests check_signed_version, which compares the version named in a tab-separated signature
 * comment with the release version and returns an error text when they differ.
 */
#include "components/updater/signed_version.hpp"

#include <gtest/gtest.h>

namespace ostrel::components::updater {
namespace {

// Only the exact key "version" counts, so "myversion:0.1.3" passes. A matching version passes even
// with a "v" or "vv" prefix.
TEST(SignedVersion, PassesWhenTheCommentNamesNoVersionOrTheReleaseVersion) {
  for (const char* comment :
       {"timestamp:1700000000\tfile:ostrel", "", "version:0.1.2", "timestamp:1\tversion:v0.1.2",
        "version:vv0.1.2\tfile:x", "myversion:0.1.3"}) {
    EXPECT_TRUE(check_signed_version(comment, "0.1.2").has_value()) << comment;
  }
}

// Build metadata, or a second version field that differs, counts as a mismatch.
TEST(SignedVersion, FailsWhenAVersionFieldNamesAnotherVersion) {
  const auto checked = check_signed_version("timestamp:1\tversion:0.1.3", "0.1.2");
  ASSERT_FALSE(checked.has_value());
  EXPECT_EQ(checked.error(), "the signature is for version 0.1.3 but the release is 0.1.2");
  EXPECT_FALSE(check_signed_version("version:0.1.2+build", "0.1.2").has_value());
  EXPECT_FALSE(check_signed_version("version:0.1.2\tversion:0.1.3", "0.1.2").has_value());
}

// Texts that are not versions must match exactly, so "nightly" matches only "nightly", and a space
// after the colon is not trimmed.
TEST(SignedVersion, TextsThatAreNoVersionsMustBeIdentical) {
  EXPECT_TRUE(check_signed_version("version:nightly", "nightly").has_value());
  EXPECT_FALSE(check_signed_version("version:nightly", "0.1.2").has_value());
  EXPECT_FALSE(check_signed_version("version: 0.1.2", "0.1.2").has_value());
}

}  // namespace
}  // namespace ostrel::components::updater
