/*
 * Builds a fake app around UpdaterComponent and reads back the ConfiguredUpdater state it
 * registers, once for valid settings and once for a configuration error.
 */
#include "components/updater/updater_component.hpp"

#include <gtest/gtest.h>

#include "base/paths/paths.hpp"
#include "support/fake_shell/fake_shell.hpp"

namespace ostrel::components::updater {
namespace {

// The settings are either UpdaterSettings or an error text. Only the app is returned from what
// build_fake_app gives back.
shell::AppHandle app_with(tl::expected<UpdaterSettings, std::string> settings) {
  shell::Builder builder;
  builder.component(std::make_unique<UpdaterComponent>(std::move(settings)));
  return testing::build_fake_app(std::move(builder)).app;
}

TEST(UpdaterComponent, KeepsTheConfiguredSettingsWithThisRunsExecutable) {
  UpdaterSettings configured;
  configured.endpoints.push_back(base::Url::parse("https://releases.test/latest.json").value());
  configured.app_name = "Ostrel";
  const shell::AppHandle app = app_with(configured);

  const auto& kept = app.state<ConfiguredUpdater>().settings();
  ASSERT_TRUE(kept.has_value()) << kept.error();
  // The configured settings have no executable; the kept copy has it filled from
  // base::executable_path().
  EXPECT_EQ(kept->executable, base::executable_path().value());
  EXPECT_EQ(kept->app_name, "Ostrel");
  EXPECT_EQ(kept->endpoints.size(), 1U);
  EXPECT_TRUE(std::move(*app.state<ConfiguredUpdater>().builder()).build().has_value());
}

// The app still builds with an error in place of settings, and builder() hands back the same error
// text unchanged.
TEST(UpdaterComponent, AConfigurationErrorReachesEveryCycleAndStopsNothing) {
  const shell::AppHandle app =
      app_with(tl::unexpected(std::string("the program has no updater configuration")));
  const auto builder = app.state<ConfiguredUpdater>().builder();
  ASSERT_FALSE(builder.has_value());
  EXPECT_EQ(builder.error(), "the program has no updater configuration");
}

}  // namespace
}  // namespace ostrel::components::updater
