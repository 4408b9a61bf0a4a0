/*
 * Builds the updater settings from the compiled-in configuration and runs the periodic update
 * task. start_update_check registers the PendingUpdate that each cycle reads. It then spawns a
 * task that hands run_update_loop its hooks, which take a builder from the ConfiguredUpdater state
 * and restart the app. schedule_cycle chains timers, and each cycle's done callback arms the next
 * one.
 */
#include "app/updates/update_task.hpp"

#include <utility>

#ifdef OSTREL_TRUSTS_TEST_CERTIFICATE
#include "app/context/trusted_certificate.hpp"
#endif
#include "app/updates/pending_update.hpp"
#include "app/updates/update_cycle.hpp"
#include "components/updater/updater_component.hpp"
#include "components/updater/updater_config.hpp"

namespace ostrel::app {
namespace {

constexpr std::string_view UPDATER_CONFIG_KEY = "updater";
constexpr std::string_view NO_UPDATER_CONFIG = "the program has no updater configuration";

void schedule_cycle(shell::AppHandle app, std::shared_ptr<const UpdateServiceHooks> hooks,
                    std::chrono::milliseconds delay) {
  // Each cycle's done re-enters schedule_cycle, so the next wait starts only after that cycle
  // ends; one shared hooks object serves the whole chain.
  app.run_after(delay, [app, hooks] {
    run_update_cycle(app, *hooks,
                     [app, hooks] { schedule_cycle(app, hooks, UPDATE_CHECK_INTERVAL); });
  });
}

}  // namespace

tl::expected<components::updater::UpdaterSettings, std::string> configured_updater_settings(
    const AppContext& context) {
  // A missing "updater" entry in the components map is an error, not empty settings.
  const auto updater_config = context.config.components.find(UPDATER_CONFIG_KEY);
  if (updater_config == context.config.components.end()) {
    return tl::unexpected(std::string(NO_UPDATER_CONFIG));
  }
  auto read = components::updater::read_updater_config(updater_config->second);
  if (!read) return tl::unexpected(read.error());

  components::updater::UpdaterSettings settings;
  settings.endpoints = std::move(read->endpoints);
  settings.pubkey = std::move(read->pubkey);
  settings.install_mode = read->install_mode;
  // The running version and the name come from the package information, not from the updater
  // entry.
  settings.running_version = context.package_info.version;
  settings.app_name = context.package_info.name;
#ifdef OSTREL_TRUSTS_TEST_CERTIFICATE
  settings.http.extra_trusted_certificate = std::filesystem::path(build_config::TRUSTED_TEST_CERT);
#endif
  return settings;
}

void start_update_check(shell::App& app) {
  // Never fatal: a value registered before stays.
  app.handle().try_manage(PendingUpdate{});
  const shell::AppHandle task_app = app.handle();
  task_app.spawn([task_app] {
    run_update_loop(
        task_app, {.make_builder =
                       [task_app] {
                         return task_app.state<components::updater::ConfiguredUpdater>().builder();
                       },
                   .restart = [task_app] { task_app.restart(); }});
  });
}

void run_update_loop(shell::AppHandle app, UpdateServiceHooks hooks) {
  schedule_cycle(std::move(app), std::make_shared<const UpdateServiceHooks>(std::move(hooks)),
                 UPDATE_FIRST_CHECK_DELAY);
}

}  // namespace ostrel::app
