/*
 * Tests how proxy environment variables choose between using a proxy, going direct, or leaving the
 * choice to the system. read_environment_proxies reads the variables through an EnvironmentLookup,
 * and environment_proxy_choice applies them to one URL. The URL's scheme picks HTTPS_PROXY or
 * HTTP_PROXY, ALL_PROXY covers a scheme without its own, and NO_PROXY lists hosts that go direct.
 */
#include "components/updater/proxy_rules.hpp"

#include <gtest/gtest.h>

#include <map>

namespace ostrel::components::updater {
namespace {

// The lambda owns the map and looks names up exactly, so each test decides which spelling of a
// variable exists.
EnvironmentLookup environment(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
    const auto found = variables.find(std::string(name));
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

ProxyChoice choice(std::map<std::string, std::string> variables, const char* url) {
  return environment_proxy_choice(read_environment_proxies(environment(std::move(variables))),
                                  base::Url::parse(url).value());
}

// GoDirect and AskSystem both give an empty text, so tests that must tell them apart check the
// alternative instead.
std::string proxy_of(const ProxyChoice& choice) {
  const auto* use = std::get_if<UseProxy>(&choice);
  return use ? use->proxy : "";
}

TEST(ProxyRules, TheUrlSchemeChoosesItsVariableAndAllProxyCoversTheRest) {
  const std::map<std::string, std::string> all = {{"HTTPS_PROXY", "http://secure:1"},
                                                  {"HTTP_PROXY", "http://plain:2"},
                                                  {"ALL_PROXY", "socks5://all:3"}};
  EXPECT_EQ(proxy_of(choice(all, "https://feed.test/")), "http://secure:1");
  EXPECT_EQ(proxy_of(choice(all, "http://feed.test/")), "http://plain:2");
  EXPECT_EQ(proxy_of(choice({{"ALL_PROXY", "socks5://all:3"}}, "https://feed.test/")),
            "socks5://all:3");
  // HTTP_PROXY never serves an https URL, so the lower-case all_proxy is used.
  EXPECT_EQ(proxy_of(choice({{"HTTP_PROXY", "http://plain:2"}, {"all_proxy", "http://all:3"}},
                            "https://feed.test/")),
            "http://all:3");
}

TEST(ProxyRules, TheUpperCaseNameIsReadFirstAndEmptyValuesCountAsUnset) {
  EXPECT_EQ(proxy_of(choice({{"HTTPS_PROXY", "http://upper:1"}, {"https_proxy", "http://lower:1"}},
                            "https://feed.test/")),
            "http://upper:1");
  // An empty upper-case value falls through to the lower-case one.
  EXPECT_EQ(proxy_of(choice({{"HTTPS_PROXY", ""}, {"https_proxy", "http://lower:1"}},
                            "https://feed.test/")),
            "http://lower:1");
}

TEST(ProxyRules, AnUncoveredSchemeIsLeftToTheSystem) {
  EXPECT_TRUE(std::holds_alternative<AskSystem>(choice({}, "https://feed.test/")));
  EXPECT_TRUE(std::holds_alternative<AskSystem>(
      choice({{"HTTP_PROXY", "http://plain:2"}}, "https://feed.test/")));
  // NO_PROXY with no proxy variable still leaves the choice to the system.
  EXPECT_TRUE(std::holds_alternative<AskSystem>(choice({{"NO_PROXY", "*"}}, "https://feed.test/")));
}

TEST(ProxyRules, NoProxyBypassesTheVariables) {
  const std::map<std::string, std::string> variables = {
      {"HTTPS_PROXY", "http://secure:1"}, {"no_proxy", "example.org, .corp.test,10.0.0.0/8,::1"}};
  EXPECT_TRUE(std::holds_alternative<GoDirect>(choice(variables, "https://example.org/")));
  EXPECT_TRUE(std::holds_alternative<GoDirect>(choice(variables, "https://dl.example.org/")));
  EXPECT_TRUE(std::holds_alternative<GoDirect>(choice(variables, "https://x.corp.test/")));
  EXPECT_TRUE(std::holds_alternative<GoDirect>(choice(variables, "https://10.1.2.3/")));
  EXPECT_TRUE(std::holds_alternative<GoDirect>(choice(variables, "https://[::1]:8443/")));
  EXPECT_EQ(proxy_of(choice(variables, "https://badexample.org/")), "http://secure:1");
  EXPECT_EQ(proxy_of(choice(variables, "https://11.0.0.1/")), "http://secure:1");
}

// A set REQUEST_METHOD marks the proxies disabled, and the https URL goes direct despite
// HTTPS_PROXY.
TEST(ProxyRules, RequestMethodTurnsEveryProxyOff) {
  const auto proxies = read_environment_proxies(
      environment({{"REQUEST_METHOD", "GET"}, {"HTTPS_PROXY", "http://secure:1"}}));
  EXPECT_TRUE(proxies.disabled);
  EXPECT_TRUE(std::holds_alternative<GoDirect>(
      environment_proxy_choice(proxies, base::Url::parse("https://feed.test/").value())));
}

// An IPv6 host is matched in its bracketed form, a malformed prefix length matches nothing, and an
// empty list matches no host.
TEST(NoProxy, MatchesNamesAddressesAndBlocks) {
  const struct {
    const char* list;
    const char* host;
    bool matches;
  } cases[] = {
      {"*", "anything.test", true},
      {"Example.ORG", "www.example.org", true},
      {"example.org", "example.org.evil.test", false},
      {"*.example.org", "a.example.org", true},
      {"localhost,127.0.0.1", "127.0.0.1", true},
      {"192.168.0.0/16", "192.168.44.1", true},
      {"192.168.0.0/16", "192.169.0.1", false},
      {"fd00::/8", "[fd12::1]", true},
      {"fd00::/8", "10.0.0.1", false},
      {"10.0.0.0/abc", "10.0.0.1", false},
      {"", "example.org", false},
  };
  for (const auto& c : cases) EXPECT_EQ(no_proxy_matches(c.list, c.host), c.matches) << c.list;
}

TEST(NormalizeProxy, AddsHttpAndAcceptsOnlyProxySchemes) {
  EXPECT_EQ(normalize_proxy("proxy.test:3128").value(), "http://proxy.test:3128");
  EXPECT_EQ(normalize_proxy(" socks5h://u:p@proxy.test:1080 ").value(),
            "socks5h://u:p@proxy.test:1080");
  const auto refused = normalize_proxy("ftp://secret:pw@proxy.test");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), "a proxy setting has the unsupported scheme \"ftp\"");
  const auto bad = normalize_proxy("http://[oops");
  ASSERT_FALSE(bad.has_value());
  EXPECT_TRUE(bad.error().starts_with("a proxy setting is not a valid URL: ")) << bad.error();
}

}  // namespace
}  // namespace ostrel::components::updater
