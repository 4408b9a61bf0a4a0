/*
 * A shell component that hands the updater settings to the app. initialise fills in the
 * command-line arguments and the executable path, then registers a ConfiguredUpdater that holds
 * either the settings or their error. ConfiguredUpdater::builder turns that into an UpdaterBuilder
 * or passes the error on.
 */
#include "components/updater/updater_component.hpp"

#include <utility>

#include "base/paths/paths.hpp"

namespace ostrel::components::updater {
namespace {

constexpr std::string_view COMPONENT_NAME = "updater";

}  // namespace

tl::expected<UpdaterBuilder, std::string> ConfiguredUpdater::builder() const {
  if (!settings_) return tl::unexpected(settings_.error());
  return UpdaterBuilder(*settings_);
}

UpdaterComponent::UpdaterComponent(tl::expected<UpdaterSettings, std::string> settings)
    : settings_(std::move(settings)) {}

std::string_view UpdaterComponent::name() const { return COMPONENT_NAME; }

shell::Result<shell::InitOutcome> UpdaterComponent::initialise(shell::AppHandle& app) {
  if (settings_) {
    // The first argument, the program itself, is skipped. An empty argument list leaves args
    // unchanged.
    if (!app.args().empty()) settings_->args.assign(app.args().begin() + 1, app.args().end());
    // An unknown path becomes empty, which check_installable and install report as NO_EXECUTABLE.
    settings_->executable = base::executable_path().value_or(std::filesystem::path());
  }
  // Initialisation proceeds even when the settings failed; their error surfaces only when builder
  // is called.
  app.manage(ConfiguredUpdater(std::move(settings_)));
  return shell::InitOutcome::proceed;
}

}  // namespace ostrel::components::updater
