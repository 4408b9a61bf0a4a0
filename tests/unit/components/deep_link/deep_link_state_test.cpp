/*
 * Tests DeepLinkState against an App built on a fake platform. The fixture listens for
 * NEW_URL_EVENT and records each payload, and gives the state a registration callback that records
 * the scheme lists it is passed. Command-line handling, the current startup links and scheme
 * registration are then checked through these recordings.
 */
#include "components/deep_link/deep_link_state.hpp"

#include <gtest/gtest.h>

#include "shell/app.hpp"
#include "support/fake_shell/fake_shell.hpp"

namespace ostrel::components::deep_link {
namespace {

using namespace std::string_literals;

class DeepLinkStateTest : public ::testing::Test {
 protected:
  // A failed build throws, since the constructor cannot use ASSERT; gtest then reports the test as
  // failed.
  DeepLinkStateTest() {
    auto built = shell::Builder().build(shell::ShellContext{.identifier = "com.ostrel.test"},
                                        std::make_unique<testing::FakePlatform>());
    if (!built) throw std::runtime_error(built.error());
    app_.emplace(std::move(*built));
    handle().listen(std::string(NEW_URL_EVENT),
                    [this](const std::string& payload) { events_.push_back(payload); });
  }

  shell::AppHandle& handle() { return app_->handle(); }

  // The callback receives the scheme list including the new scheme, and reports failure only for
  // "broken". It writes to registrations_ through this, and is only called from test bodies, once
  // every member has been constructed.
  DeepLinkState state_{DeepLinkConfig{{"ostrel"}},
                       [this](const std::vector<std::string>& schemes, std::string_view scheme) {
                         registrations_.push_back(schemes);
                         if (scheme == "broken") return shell::Result<void>(tl::unexpected("no"s));
                         return shell::Result<void>{};
                       }};
  std::optional<shell::App> app_;
  std::vector<std::string> events_;
  std::vector<std::vector<std::string>> registrations_;
};

std::vector<std::string> hrefs(const std::vector<base::Url>& links) {
  std::vector<std::string> out;
  for (const auto& link : links) out.push_back(link.href());
  return out;
}

TEST_F(DeepLinkStateTest, AcceptedLinkBecomesTheCurrentLinksAndIsRaised) {
  state_.handle_command_line(handle(), {"/opt/ostrel", "OSTREL://x/y?a=1#b"});
  // The event payload is a JSON array of hrefs, with the scheme already lowercased.
  EXPECT_EQ(events_, std::vector<std::string>{R"(["ostrel://x/y?a=1#b"])"});
  EXPECT_EQ(hrefs(*state_.startup_links()), std::vector<std::string>{"ostrel://x/y?a=1#b"});

  // A second accepted link replaces the first rather than being added, and raises its own event.
  state_.handle_command_line(handle(), {"/opt/ostrel", "ostrel://open"});
  EXPECT_EQ(hrefs(*state_.startup_links()), std::vector<std::string>{"ostrel://open"});
  EXPECT_EQ(events_.size(), 2U);
}

// Missing, extra and other-scheme arguments are all ignored: no event and no change to the current
// link.
TEST_F(DeepLinkStateTest, RejectedCommandLineChangesNothing) {
  state_.handle_command_line(handle(), {"/opt/ostrel", "ostrel://first"});
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {"/opt/ostrel"}, {"/opt/ostrel", "ostrel://a", "b"}, {"/opt/ostrel", "https://x/"}}) {
    state_.handle_command_line(handle(), arguments);
  }
  EXPECT_EQ(events_.size(), 1U);
  EXPECT_EQ(hrefs(*state_.startup_links()), std::vector<std::string>{"ostrel://first"});
}

TEST_F(DeepLinkStateTest, NoLinksAtFirst) {
  EXPECT_TRUE(state_.startup_links()->empty());
  EXPECT_EQ(state_.schemes(), std::vector<std::string>{"ostrel"});
}

// The failed "broken" shows up in the list passed to its own call but not in later ones, and
// registering "ostrel" again adds no duplicate.
TEST_F(DeepLinkStateTest, RegistrationsListEverySchemeHandledSoFar) {
  ASSERT_TRUE(state_.register_scheme("ostrel"));
  EXPECT_FALSE(state_.register_scheme("broken"));
  ASSERT_TRUE(state_.register_scheme("ostrel-dev"));
  ASSERT_TRUE(state_.register_scheme("ostrel"));
  EXPECT_EQ(
      registrations_,
      (std::vector<std::vector<std::string>>{
          {"ostrel"}, {"ostrel", "broken"}, {"ostrel", "ostrel-dev"}, {"ostrel", "ostrel-dev"}}));
}

// With no configuration, schemes() is empty-handed and a valid-looking link is neither stored nor
// raised.
TEST_F(DeepLinkStateTest, WithoutConfigurationNothingIsAccepted) {
  const DeepLinkState unconfigured(std::nullopt, {});
  unconfigured.handle_command_line(handle(), {"/opt/ostrel", "ostrel://x"});
  EXPECT_FALSE(unconfigured.schemes());
  EXPECT_TRUE(unconfigured.startup_links()->empty());
  EXPECT_TRUE(events_.empty());
}

}  // namespace
}  // namespace ostrel::components::deep_link
