/*
 * Checks that read_deep_link_config accepts only a "desktop" object holding a "schemes" array of
 * valid scheme names.
 */
#include "components/deep_link/deep_link_config.hpp"

#include <gtest/gtest.h>

namespace ostrel::components::deep_link {
namespace {

TEST(ReadDeepLinkConfig, ReadsTheDesktopSchemes) {
  const auto config = read_deep_link_config({{"desktop", {{"schemes", {"ostrel", "ostrel-dev"}}}}});
  ASSERT_TRUE(config) << config.error();
  EXPECT_EQ(config->schemes, (std::vector<std::string>{"ostrel", "ostrel-dev"}));
}

// Rejected are null, "schemes" at the top level, a string instead of an array, a non-string
// element, and names that are uppercase, start with a digit, contain a space or are empty.
TEST(ReadDeepLinkConfig, RefusesOtherShapesAndInvalidSchemes) {
  for (const base::Json& entry : {
           base::Json(nullptr),
           base::Json{{"schemes", {"ostrel"}}},
           base::Json{{"desktop", {{"schemes", "ostrel"}}}},
           base::Json{{"desktop", {{"schemes", {1}}}}},
           base::Json{{"desktop", {{"schemes", {"Ostrel"}}}}},
           base::Json{{"desktop", {{"schemes", {"1ostrel"}}}}},
           base::Json{{"desktop", {{"schemes", {"ost rel"}}}}},
           base::Json{{"desktop", {{"schemes", {""}}}}},
       }) {
    EXPECT_FALSE(read_deep_link_config(entry)) << entry;
  }
}

}  // namespace
}  // namespace ostrel::components::deep_link
