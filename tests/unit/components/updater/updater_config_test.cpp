/*
 * Tests read_updater_config, which turns parsed JSON into https endpoints, a public key text and
 * an install mode, or returns an error text that begins "invalid updater configuration:".
 */
#include "components/updater/updater_config.hpp"

#include <gtest/gtest.h>

namespace ostrel::components::updater {
namespace {

TEST(UpdaterConfig, ReadsTheProgramsConfiguration) {
  const auto config = read_updater_config(base::Json::parse(
      R"({"endpoints": ["https://releases.test/latest.json"], "pubkey": "a2V5",
          "windows": {"installMode": "passive"}})"));
  ASSERT_TRUE(config.has_value()) << config.error();
  ASSERT_EQ(config->endpoints.size(), 1U);
  EXPECT_EQ(config->endpoints[0].href(), "https://releases.test/latest.json");
  EXPECT_EQ(config->pubkey, "a2V5");
  EXPECT_EQ(config->install_mode, InstallMode::Passive);
}

TEST(UpdaterConfig, InstallModesAndTheirDefault) {
  // Builds {"pubkey": "k"...} so that only the windows part varies; .value() throws if the
  // configuration is refused.
  const auto mode = [](const char* windows) {
    return read_updater_config(base::Json::parse(std::string(R"({"pubkey": "k")") + windows + "}"))
        .value()
        .install_mode;
  };
  // With no "windows" object, or one without "installMode", the mode defaults to Passive; an
  // absent "endpoints" key is accepted as well.
  EXPECT_EQ(mode(""), InstallMode::Passive);
  EXPECT_EQ(mode(R"(, "windows": {})"), InstallMode::Passive);
  EXPECT_EQ(mode(R"(, "windows": {"installMode": "quiet"})"), InstallMode::Quiet);
  EXPECT_EQ(mode(R"(, "windows": {"installMode": "basicUi"})"), InstallMode::BasicUi);
}

// Each case breaks one rule and expects its exact message: a root that is not an object, a missing
// pubkey (reported even when the endpoints are valid), endpoints that are not an array, a plain
// http endpoint, and an unknown install mode.
TEST(UpdaterConfig, RefusesWhatItCannotUse) {
  const struct {
    const char* config;
    const char* error;
  } cases[] = {
      {R"([])", "invalid updater configuration: it must be an object"},
      {R"({"endpoints": ["https://a.test/latest.json"]})",
       "invalid updater configuration: `pubkey` must be text"},
      {R"({"pubkey": "k", "endpoints": "https://a.test/latest.json"})",
       "invalid updater configuration: `endpoints` must be an array of URLs"},
      {R"({"pubkey": "k", "endpoints": ["http://a.test/latest.json"]})",
       "invalid updater configuration: endpoint \"http://a.test/latest.json\" does not use https"},
      {R"({"pubkey": "k", "windows": {"installMode": "loud"}})",
       "invalid updater configuration: `installMode` must be \"basicUi\", \"quiet\" or "
       "\"passive\""},
  };
  for (const auto& c : cases) {
    const auto config = read_updater_config(base::Json::parse(c.config));
    ASSERT_FALSE(config.has_value()) << c.config;
    EXPECT_EQ(config.error(), c.error);
  }
}

}  // namespace
}  // namespace ostrel::components::updater
