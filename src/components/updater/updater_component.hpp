#pragma once

#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "components/updater/updater.hpp"
#include "shell/component.hpp"

namespace ostrel::components::updater {

// What the update component keeps for the run: the settings every update cycle builds a fresh
// updater from, or why the configuration gives none.
class ConfiguredUpdater {
 public:
  explicit ConfiguredUpdater(tl::expected<UpdaterSettings, std::string> settings)
      : settings_(std::move(settings)) {}

  const tl::expected<UpdaterSettings, std::string>& settings() const { return settings_; }
  tl::expected<UpdaterBuilder, std::string> builder() const;

 private:
  tl::expected<UpdaterSettings, std::string> settings_;
};

// The update component: at build it completes the configured settings with this run's
// arguments and executable and keeps them as `ConfiguredUpdater`. A configuration error does
// not stop the program; every update cycle reports it.
class UpdaterComponent final : public shell::Component {
 public:
  explicit UpdaterComponent(tl::expected<UpdaterSettings, std::string> settings);

  std::string_view name() const override;
  shell::Result<shell::InitOutcome> initialise(shell::AppHandle& app) override;

 private:
  tl::expected<UpdaterSettings, std::string> settings_;
};

}  // namespace ostrel::components::updater
