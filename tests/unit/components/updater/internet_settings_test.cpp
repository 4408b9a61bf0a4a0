#include "components/updater/internet_settings.hpp"

#include <gtest/gtest.h>

namespace ostrel::components::updater {
namespace {

// Assumes settings holds a value and that url parses.
std::optional<std::string> proxy(const std::optional<InternetSettingsProxy>& settings,
                                 const char* url) {
  return settings->proxy_for(base::Url::parse(url).value());
}

TEST(InternetSettings, IgnoredUnlessEnabledWithAServer) {
  EXPECT_FALSE(InternetSettingsProxy::read(0, "proxy:8080", "").has_value());
  EXPECT_FALSE(InternetSettingsProxy::read(1, "", "").has_value());
  // A server list holding only blanks and separators counts as empty.
  EXPECT_FALSE(InternetSettingsProxy::read(1, " ; ", "").has_value());
}

TEST(InternetSettings, OneServerServesEveryScheme) {
  const auto settings = InternetSettingsProxy::read(1, "proxy.corp:8080", "");
  ASSERT_TRUE(settings.has_value());
  EXPECT_EQ(proxy(settings, "https://feed.test/"), "http://proxy.corp:8080");
  EXPECT_EQ(proxy(settings, "http://feed.test/"), "http://proxy.corp:8080");
}

TEST(InternetSettings, PerSchemeServersWithSocksForTheRest) {
  const auto settings =
      InternetSettingsProxy::read(1, "http=web:80;https=secure:443;socks=socks:1080", "");
  EXPECT_EQ(proxy(settings, "https://feed.test/"), "http://secure:443");
  EXPECT_EQ(proxy(settings, "http://feed.test/"), "http://web:80");
  const auto socks_only = InternetSettingsProxy::read(1, "http=web:80;socks=socks:1080", "");
  // With no https entry, socks serves https; with neither, https goes without a proxy.
  EXPECT_EQ(proxy(socks_only, "https://feed.test/"), "socks4://socks:1080");
  const auto http_only = InternetSettingsProxy::read(1, "http=web:80", "");
  EXPECT_EQ(proxy(http_only, "https://feed.test/"), std::nullopt);
}

TEST(InternetSettings, OverrideListsHostsThatGoDirect) {
  // Overrides are split at semicolons with spaces trimmed. The wildcard matches regardless of
  // case, and <local> lets the plain name intranet go direct.
  const auto settings = InternetSettingsProxy::read(1, "proxy:8080", "*.corp.test; 10.*;<local>");
  EXPECT_EQ(proxy(settings, "https://dl.CORP.test/"), std::nullopt);
  EXPECT_EQ(proxy(settings, "https://10.1.1.1/"), std::nullopt);
  EXPECT_EQ(proxy(settings, "https://intranet/"), std::nullopt);
  // corp.test.evil only contains corp.test, so it still uses the proxy.
  EXPECT_EQ(proxy(settings, "https://corp.test.evil/"), "http://proxy:8080");
  EXPECT_EQ(proxy(settings, "https://feed.test/"), "http://proxy:8080");
}

}  // namespace
}  // namespace ostrel::components::updater
