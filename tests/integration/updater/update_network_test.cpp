#include <gtest/gtest.h>

#include <chrono>

#include "components/updater/http_client.hpp"
#include "support/run_tool.hpp"
#include "updater_fixture.hpp"

namespace ostrel::components::updater {
namespace {

class UpdateNetwork : public UpdaterWithPeers {
 protected:
  void SetUp() override {
    UpdaterWithPeers::SetUp();
    for (const char* name : {"HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy", "ALL_PROXY",
                             "all_proxy", "NO_PROXY", "no_proxy", "REQUEST_METHOD"}) {
      environment.unset(name);
    }
    server().set_routes({{"/latest.json", {{"status", 204}}}});
  }
  testing::ScopedEnvironment environment;
};

TEST_F(UpdateNetwork, RequestsTunnelThroughAnAuthenticatingProxy) {
  const testing::HttpProxy proxy(peers->folder / "proxy-ok", "updater", "s3cret");
  environment.set("HTTPS_PROXY", "http://updater:s3cret@127.0.0.1:" + std::to_string(proxy.port()));
  const auto checked = updater({server().url("/latest.json")}).check();
  ASSERT_TRUE(checked.has_value()) << checked.error();
  EXPECT_NE(proxy.log().find("CONNECT 127.0.0.1:" + std::to_string(server().port())),
            std::string::npos)
      << proxy.log();
  EXPECT_EQ(server().requested_paths(), std::vector<std::string>{"/latest.json"});
}

TEST_F(UpdateNetwork, RequestsGoThroughASocksProxyWithLocalOrRemoteNameResolution) {
  const testing::SocksProxy proxy(peers->folder / "socks");
  const std::string port = std::to_string(server().port());
  environment.set("ALL_PROXY", "socks5://127.0.0.1:" + std::to_string(proxy.port()));
  ASSERT_TRUE(updater({server().url("/latest.json")}).check().has_value());

  environment.set("ALL_PROXY", "socks5h://127.0.0.1:" + std::to_string(proxy.port()));
  const auto by_name = updater({"https://localhost:" + port + "/latest.json"}).check();
  ASSERT_TRUE(by_name.has_value()) << by_name.error();
  EXPECT_EQ(proxy.connections(),
            "CONNECT 127.0.0.1:" + port + "\nCONNECT localhost:" + port + "\n");
  EXPECT_EQ(server().requests().size(), 2U);
}

TEST_F(UpdateNetwork, AProxyThatRefusesTheCredentialsFailsTheRequest) {
  const testing::HttpProxy proxy(peers->folder / "proxy-refuses", "updater", "s3cret");
  environment.set("https_proxy", "127.0.0.1:" + std::to_string(proxy.port()));
  const auto checked = updater({server().url("/latest.json")}).check();
  ASSERT_FALSE(checked.has_value());
  EXPECT_TRUE(server().requests().empty());
}

TEST_F(UpdateNetwork, NoProxyAndRequestMethodGoDirect) {
  const testing::HttpProxy proxy(peers->folder / "proxy-bypassed", "updater", "s3cret");
  environment.set("ALL_PROXY", "http://updater:s3cret@127.0.0.1:" + std::to_string(proxy.port()));
  environment.set("NO_PROXY", "localhost,127.0.0.0/8");
  ASSERT_TRUE(updater({server().url("/latest.json")}).check().has_value());

  environment.unset("NO_PROXY");
  environment.set("REQUEST_METHOD", "GET");
  ASSERT_TRUE(updater({server().url("/latest.json")}).check().has_value());
  EXPECT_EQ(proxy.log().find("CONNECT 127.0.0.1"), std::string::npos) << proxy.log();
  EXPECT_EQ(server().requests().size(), 2U);
}

// What a process reads of its desktop's proxy settings is fixed when GIO first reads them, so
// each desktop is tried by a new process: the check alone, in update_check_probe.
TEST_F(UpdateNetwork, TheDesktopsProxySettingsServeWhereTheVariablesAreSilent) {
  const testing::HttpProxy desktop_proxy(peers->folder / "desktop-proxy", "", "");
  const testing::HttpProxy variable_proxy(peers->folder / "variable-proxy", "", "");
  // GNOME's proxy settings, kept in a key file for the probe alone. By default they let
  // 127.0.0.1 go direct.
  const std::string manual = "[system/proxy]\nmode='manual'\nignore-hosts=@as []\n\n"
                             "[system/proxy/https]\nhost='127.0.0.1'\nport=" +
                             std::to_string(desktop_proxy.port()) + "\n";
  const std::string none = "[system/proxy]\nmode='none'\n";
  const std::string tunnel = "CONNECT 127.0.0.1:" + std::to_string(server().port());
  struct Desktop {
    std::string name;
    std::string session;
    std::string settings;
    bool through_desktop_proxy;
  };
  // Only HTTP_PROXY is set, which says nothing about https: the desktop decides, and no
  // answer of the desktop's may come from the variable again.
  for (const Desktop& desktop : {Desktop{"gnome-manual", "GNOME", manual, true},
                                 Desktop{"gnome-none", "GNOME", none, false},
                                 Desktop{"kde", "KDE", manual, false},
                                 Desktop{"none", "", manual, false}}) {
    SCOPED_TRACE(desktop.name);
    const auto config = peers->folder / "desktop" / desktop.name;
    std::filesystem::create_directories(config / "glib-2.0" / "settings");
    testing::write_file(config / "glib-2.0" / "settings" / "keyfile", desktop.settings);
    testing::ScopedEnvironment session;
    session.set("XDG_CONFIG_HOME", config.string());
    session.set("GSETTINGS_BACKEND", "keyfile");
    session.set("XDG_CURRENT_DESKTOP", desktop.session);
    session.set("HTTP_PROXY", "http://127.0.0.1:" + std::to_string(variable_proxy.port()));
    const std::string desktop_log = desktop_proxy.log();
    const std::size_t requests = server().requests().size();

    EXPECT_EQ(testing::run_tool({UPDATE_CHECK_PROBE, server().url("/latest.json"),
                                 peers->certificate.certificate.string()}),
              0);
    EXPECT_EQ(server().requests().size(), requests + 1);
    const bool tunnelled =
        desktop_proxy.log().find(tunnel, desktop_log.size()) != std::string::npos;
    EXPECT_EQ(tunnelled, desktop.through_desktop_proxy) << desktop_proxy.log();
  }
  EXPECT_EQ(variable_proxy.log().find(tunnel), std::string::npos) << variable_proxy.log();
}

TEST_F(UpdateNetwork, AnInvalidProxySettingFailsWithoutShowingIt) {
  environment.set("HTTPS_PROXY", "ftp://user:hunter2@proxy.test");
  const auto checked = updater({server().url("/latest.json")}).check();
  ASSERT_FALSE(checked.has_value());
  EXPECT_EQ(checked.error(), "the request to " + server().url("/latest.json") +
                                 " failed: a proxy setting has the unsupported scheme \"ftp\"");
}

TEST_F(UpdateNetwork, APeerThatStallsIsDroppedAfterTheStallTimeout) {
  server().set_routes({{"/stall", {{"stall", true}}}});
  HttpSettings http{.connect_timeout = std::chrono::seconds(5),
                    .stall_timeout = std::chrono::seconds(1),
                    .extra_trusted_certificate = peers->certificate.certificate};
  const auto url = base::Url::parse(server().url("/stall")).value();
  const auto response = http_get({url, "application/json", 1000, {}}, http);
  ASSERT_FALSE(response.has_value());
  EXPECT_TRUE(
      response.error().starts_with("the request to " + server().url("/stall") + " failed: "))
      << response.error();
}

TEST_F(UpdateNetwork, ABodyLargerThanTheBoundIsRefused) {
  const std::string large(5000, 'x');
  server().set_routes({{"/sized", {{"body", large}}},
                       {"/chunked", {{"body", large}, {"chunked", true}}},
                       {"/fits", {{"body", large}, {"chunked", true}}}});
  const HttpSettings http{.extra_trusted_certificate = peers->certificate.certificate};
  for (const char* path : {"/sized", "/chunked"}) {
    const auto url = base::Url::parse(server().url(path)).value();
    const auto response = http_get({url, "application/octet-stream", 4999, {}}, http);
    ASSERT_FALSE(response.has_value()) << path;
    EXPECT_EQ(response.error(),
              "the response from " + server().url(path) + " is larger than 4999 bytes");
  }
  const auto url = base::Url::parse(server().url("/fits")).value();
  const auto response = http_get({url, "application/octet-stream", 5000, {}}, http);
  ASSERT_TRUE(response.has_value()) << response.error();
  EXPECT_EQ(response->body.size(), 5000U);
}

}  // namespace
}  // namespace ostrel::components::updater
