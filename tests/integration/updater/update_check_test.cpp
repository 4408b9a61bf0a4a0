#include <gtest/gtest.h>

#include "updater_fixture.hpp"

namespace ostrel::components::updater {
namespace {

using Json = base::Json;

constexpr const char* LINUX_KIND_KEY = "linux-x86_64-appimage";
constexpr const char* LINUX_KEY = "linux-x86_64";

class UpdateCheck : public UpdaterWithPeers {};

TEST_F(UpdateCheck, FindsANewerReleaseUnderTheSecondKeyWithALeadingV) {
  server().set_routes(
      {{"/latest.json", json_route(feed("v0.1.2", LINUX_KEY, "https://dl.test/app", "c2ln"))}});
  const auto found = updater({server().url("/latest.json")}).check();
  ASSERT_TRUE(found.has_value()) << found.error();
  ASSERT_TRUE(found->has_value());
  const FoundUpdate& update = **found;
  EXPECT_EQ(update.version(), "0.1.2");
  EXPECT_EQ(update.current_version(), "0.1.1");
  EXPECT_EQ(update.download_url().href(), "https://dl.test/app");
  EXPECT_EQ(update.signature(), "c2ln");
  EXPECT_EQ(update.notes(), "Fixes");
  EXPECT_EQ(update.pub_date(), "2024-05-01T12:00:00Z");

  const auto requests = server().requests();
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0]["accept"], "application/json");
  EXPECT_EQ(requests[0]["user_agent"], "ostrel-updater/1.0");
}

TEST_F(UpdateCheck, WithBothKeysTheEntryOfTheInstallerKindIsUsed) {
  Json document = feed("0.1.2", LINUX_KEY, "https://dl.test/plain", "plain");
  document["platforms"][LINUX_KIND_KEY] = {{"url", "https://dl.test/kind"}, {"signature", "kind"}};
  server().set_routes({{"/latest.json", json_route(document)}});
  const auto found = updater({server().url("/latest.json")}).check().value();
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->download_url().href(), "https://dl.test/kind");
  EXPECT_EQ(found->signature(), "kind");
}

TEST_F(UpdateCheck, TheRunningVersionAndItsPreReleasesAreNotNewer) {
  for (const char* version : {"0.1.1", "0.1.1-beta", "v0.1.0", "0.0.9"}) {
    server().set_routes(
        {{"/latest.json", json_route(feed(version, LINUX_KEY, "https://d.test/a", "s"))}});
    const auto found = updater({server().url("/latest.json")}).check();
    ASSERT_TRUE(found.has_value()) << version << ": " << found.error();
    EXPECT_FALSE(found->has_value()) << version;
  }
}

TEST_F(UpdateCheck, NameStandsForVersionAndTopLevelDownloadsServeEveryPlatform) {
  server().set_routes(
      {{"/latest.json",
        json_route({{"name", "0.2.0"}, {"url", "https://dl.test/any"}, {"signature", "any"}})}});
  const auto found = updater({server().url("/latest.json")}).check().value();
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->version(), "0.2.0");
  EXPECT_EQ(found->download_url().href(), "https://dl.test/any");
}

TEST_F(UpdateCheck, PlatformsWithoutEitherKeyFailListingBoth) {
  server().set_routes(
      {{"/latest.json", json_route(feed("0.1.2", "windows-x86_64", "https://dl.test/w", "s"))}});
  const auto found = updater({server().url("/latest.json")}).check();
  ASSERT_FALSE(found.has_value());
  EXPECT_EQ(found.error(),
            "the release feed has no entry for this platform; tried \"linux-x86_64-appimage\", "
            "\"linux-x86_64\"");
}

TEST_F(UpdateCheck, NoContentEndsTheCheckWithoutAskingLaterEndpoints) {
  server().set_routes(
      {{"/first.json", {{"status", 204}}},
       {"/second.json", json_route(feed("0.2.0", LINUX_KEY, "https://d.test/a", "s"))}});
  const auto found = updater({server().url("/first.json"), server().url("/second.json")}).check();
  ASSERT_TRUE(found.has_value()) << found.error();
  EXPECT_FALSE(found->has_value());
  EXPECT_EQ(server().requested_paths(), std::vector<std::string>{"/first.json"});
}

TEST_F(UpdateCheck, OtherStatusesGoOnToTheNextEndpoint) {
  server().set_routes(
      {{"/missing.json", status_route(404)},
       {"/broken.json", status_route(500)},
       {"/latest.json", json_route(feed("0.2.0", LINUX_KEY, "https://d.test/a", "s"))}});
  const auto found = updater({server().url("/missing.json"), server().url("/broken.json"),
                              server().url("/latest.json")})
                         .check();
  ASSERT_TRUE(found.has_value()) << found.error();
  EXPECT_TRUE(found->has_value());
  EXPECT_EQ(server().requested_paths(),
            (std::vector<std::string>{"/missing.json", "/broken.json", "/latest.json"}));

  const auto none = updater({server().url("/missing.json")}).check();
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error(), "no release was found at the update endpoints");
}

TEST_F(UpdateCheck, AnHtmlPageFailsTheWholeCheckAtOnce) {
  server().set_routes(
      {{"/latest.json", {{"body", "<html><body>Sign in</body></html>"}, {"type", "text/html"}}},
       {"/second.json", json_route(feed("0.2.0", LINUX_KEY, "https://d.test/a", "s"))}});
  const auto found = updater({server().url("/latest.json"), server().url("/second.json")}).check();
  ASSERT_FALSE(found.has_value());
  EXPECT_TRUE(found.error().starts_with("the release feed at " + server().url("/latest.json") +
                                        " is not JSON: "))
      << found.error();
  EXPECT_EQ(server().requested_paths(), std::vector<std::string>{"/latest.json"});
}

TEST_F(UpdateCheck, AnUnreadableDocumentIsRememberedAndTheNextEndpointAsked) {
  const Json unsigned_document = {{"version", "0.2.0"}, {"url", "https://dl.test/a"}};
  server().set_routes(
      {{"/unsigned.json", json_route(unsigned_document)},
       {"/missing.json", status_route(404)},
       {"/latest.json", json_route(feed("0.2.0", LINUX_KEY, "https://d.test/a", "s"))}});
  const auto found =
      updater({server().url("/unsigned.json"), server().url("/latest.json")}).check();
  ASSERT_TRUE(found.has_value()) << found.error();
  EXPECT_TRUE(found->has_value());
  EXPECT_EQ(server().requested_paths(),
            (std::vector<std::string>{"/unsigned.json", "/latest.json"}));

  // A later status that is no success keeps the remembered error.
  const auto failed =
      updater({server().url("/unsigned.json"), server().url("/missing.json")}).check();
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(),
            "the release feed document is unreadable: the `signature` field was not set");
}

TEST_F(UpdateCheck, AnUnreachableEndpointIsRememberedAndTheNextOneAsked) {
  const std::string closed = "https://127.0.0.1:" + std::to_string(testing::free_tcp_port());
  server().set_routes(
      {{"/latest.json", json_route(feed("0.2.0", LINUX_KEY, "https://d.test/a", "s"))}});
  const auto found = updater({closed + "/latest.json", server().url("/latest.json")}).check();
  ASSERT_TRUE(found.has_value()) << found.error();
  EXPECT_TRUE(found->has_value());

  const auto failed = updater({closed + "/latest.json"}).check();
  ASSERT_FALSE(failed.has_value());
  EXPECT_TRUE(failed.error().starts_with("the request to " + closed + "/latest.json failed: "))
      << failed.error();
}

TEST_F(UpdateCheck, ACertificateThatIsNotTrustedFailsTheRequest) {
  server().set_routes(
      {{"/latest.json", json_route(feed("0.2.0", LINUX_KEY, "https://d.test/a", "s"))}});
  UpdaterSettings untrusting = settings({server().url("/latest.json")});
  untrusting.http.extra_trusted_certificate.reset();
  const auto found = UpdaterBuilder(untrusting).build().value().check();
  ASSERT_FALSE(found.has_value());
  EXPECT_TRUE(
      found.error().starts_with("the request to " + server().url("/latest.json") + " failed: "))
      << found.error();
  EXPECT_TRUE(server().requests().empty());
}

TEST_F(UpdateCheck, PlaceholdersAreFilledBeforeTheRequest) {
  server().set_routes({{"/linux/x86_64/0.1.1/latest.json?kind=appimage", {{"status", 204}}}});
  const auto found = updater({server().url("/{{target}}/{{arch}}/{{current_version}}/latest.json"
                                           "?kind={{bundle_type}}")})
                         .check();
  ASSERT_TRUE(found.has_value()) << found.error();
  EXPECT_EQ(server().requested_paths(),
            std::vector<std::string>{"/linux/x86_64/0.1.1/latest.json?kind=appimage"});
}

TEST(UpdaterBuilder, RefusesEndpointsWithoutHttpsAndAnEmptyList) {
  UpdaterSettings settings;
  settings.endpoints.push_back(base::Url::parse("https://configured.test/latest.json").value());
  UpdaterBuilder builder(settings);
  const auto refused =
      builder.endpoints({base::Url::parse("http://override.test/latest.json").value()});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(),
            "the update endpoint http://override.test/latest.json does not use https");
  EXPECT_TRUE(std::move(builder).build().has_value());

  UpdaterBuilder empty(UpdaterSettings{});
  const auto built = std::move(empty).build();
  ASSERT_FALSE(built.has_value());
  EXPECT_EQ(built.error(), "no update endpoint is configured");
}

}  // namespace
}  // namespace ostrel::components::updater
