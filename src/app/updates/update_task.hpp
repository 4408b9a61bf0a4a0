#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "app/context/app_context.hpp"
#include "components/updater/updater.hpp"
#include "shell/app.hpp"

namespace ostrel::app {

inline constexpr std::chrono::seconds UPDATE_FIRST_CHECK_DELAY{10};
// Counted from the end of a cycle, whatever its outcome.
inline constexpr std::chrono::seconds UPDATE_CHECK_INTERVAL{21600};
// Read afresh at every cycle; when set, it replaces the configured release feed endpoint.
inline constexpr std::string_view UPDATE_URL_VARIABLE = "OSTREL_UPDATE_URL";

// What a cycle needs from outside: a fresh updater builder carrying the configuration, and
// the program's restart, which does not return.
struct UpdateServiceHooks {
  std::function<tl::expected<components::updater::UpdaterBuilder, std::string>()> make_builder;
  std::function<void()> restart;
};

// The update component's settings from the compiled-in configuration and package; the update
// component adds this run's arguments and executable.
tl::expected<components::updater::UpdaterSettings, std::string> configured_updater_settings(
    const AppContext& context);

// Registers an empty PendingUpdate, then starts the update task, which runs until the process
// ends.
void start_update_check(shell::App& app);

// The update task: a cycle UPDATE_FIRST_CHECK_DELAY from now, then one every
// UPDATE_CHECK_INTERVAL after the end of the one before. The waits are the run time's timers,
// so no thread is held between cycles. Every cycle looks PendingUpdate up: it must be
// registered.
void run_update_loop(shell::AppHandle app, UpdateServiceHooks hooks);

}  // namespace ostrel::app
