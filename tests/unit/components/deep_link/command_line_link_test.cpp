/*
 * Runs command_line_link on argument lists and accepts a link only when there is exactly one
 * argument after the program path and it is an absolute URL whose scheme is configured. Accepted
 * links come back normalized, for example with the scheme lowercased.
 */
#include "components/deep_link/command_line_link.hpp"

#include <gtest/gtest.h>

namespace ostrel::components::deep_link {
namespace {

const std::vector<std::string> SCHEMES{"ostrel"};

// The name becomes the test's suffix. A nullopt link means the arguments must be rejected.
struct Case {
  std::string name;
  std::vector<std::string> arguments;
  std::optional<std::string> link;
};

class CommandLineLink : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineLink, AcceptsOnlyASingleLinkOfAConfiguredScheme) {
  const auto link = command_line_link(GetParam().arguments, SCHEMES);
  if (!GetParam().link) {
    // link->href() is only evaluated when the expectation fails, that is, when a link was wrongly
    // returned.
    EXPECT_FALSE(link) << link->href();
    return;
  }
  ASSERT_TRUE(link);
  EXPECT_EQ(link->href(), *GetParam().link);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineLink,
    ::testing::Values(
        Case{"link", {"/opt/ostrel/ostrel", "ostrel://x/y?a=1#b"}, "ostrel://x/y?a=1#b"},
        Case{"capital_scheme", {"ostrel", "OSTREL://open"}, "ostrel://open"},
        Case{"empty_query", {"ostrel", "ostrel://x?"}, "ostrel://x?"},
        Case{"no_argument", {"ostrel"}, std::nullopt}, Case{"nothing", {}, std::nullopt},
        Case{"two_arguments", {"ostrel", "ostrel://open", "ostrel://other"}, std::nullopt},
        Case{"other_scheme", {"ostrel", "https://app.ostrel.com/"}, std::nullopt},
        Case{"not_a_url", {"ostrel", "--flag"}, std::nullopt},
        Case{"relative", {"ostrel", "/x/y"}, std::nullopt},
        Case{"scheme_prefix", {"ostrel", "ostrelx://open"}, std::nullopt}),
    [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace ostrel::components::deep_link
