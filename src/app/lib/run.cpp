/*
 * Assembles the application. It builds the context, registers the components, manages the
 * AgentBridge state, sets the command dispatcher and the setup step, then builds the app from the
 * shell context and the GTK platform and runs its loop. on_run_event later stops that same managed
 * bridge.
 */
#include "app/lib/run.hpp"

#include <memory>
#include <optional>
#include <string>

#include "app/agent_bridge/agent_bridge.hpp"
#include "app/commands/commands.hpp"
#include "app/deep_links/deep_links.hpp"
#include "app/lib/context_thread.hpp"
#include "app/lib/setup.hpp"
#include "app/lib/shell_context.hpp"
#include "app/main_window/main_window.hpp"
#include "app/updates/update_task.hpp"
#include "components/deep_link/deep_link_component.hpp"
#include "components/deep_link/deep_link_config.hpp"
#include "components/dialog/dialog_component.hpp"
#include "components/notification/notification_component.hpp"
#include "components/opener/opener_component.hpp"
#include "components/single_instance/single_instance_component.hpp"
#include "components/updater/updater_component.hpp"
#include "components/window_state/window_state_component.hpp"
#include "shell/app.hpp"
#include "shell/fatal.hpp"
#include "shell/gtk/ipc/ipc_transport.hpp"
#include "shell/gtk/platform.hpp"

namespace ostrel::app {

// The window-state component asks this for each window label; only "main" yields true.
bool track_main_window_only(std::string_view label) { return label == MAIN_WINDOW_LABEL; }

void on_run_event(shell::AppHandle& app, shell::RunEvent event) {
  // A lost display ends the process as surely as the exit does.
  if (event == shell::RunEvent::exit || event == shell::RunEvent::display_lost) {
    // Every other run event is ignored.
    stop_bridge(app.state<AgentBridge>());
  }
}

namespace {

// The deep-link layer's settings from the compiled-in configuration; absent without them.
std::optional<components::deep_link::DeepLinkConfig> deep_link_config(const AppContext& context) {
  // A missing key and an unreadable entry both give nullopt, so the deep-link component gets no
  // settings instead of stopping the build.
  const auto entry = context.config.components.find(DEEP_LINK_CONFIG_KEY);
  if (entry == context.config.components.end()) return std::nullopt;
  auto config = components::deep_link::read_deep_link_config(entry->second);
  if (!config) return std::nullopt;
  return *std::move(config);
}

}  // namespace

void run() {
  // The components take their settings from the context, so it is built first; nothing else
  // runs while the context thread works.
  const AppContext context = build_context_on_thread(AssetTable{});

  shell::Builder builder;
  builder
      .component(std::make_unique<components::single_instance::SingleInstanceComponent>(
          on_second_instance))
      .component(std::make_unique<components::deep_link::DeepLinkComponent>(
          deep_link_config(context), context.config.identity.product_name))
      .component(std::make_unique<components::opener::OpenerComponent>())
      .component(std::make_unique<components::dialog::DialogComponent>())
      .component(components::make_notification_component())
      .component(std::make_unique<components::updater::UpdaterComponent>(
          configured_updater_settings(context)))
      .component(std::make_unique<components::window_state::WindowStateComponent>(
          WINDOW_STATE_FLAGS, track_main_window_only));
  // on_run_event looks up this state with app.state, so it must be managed before the app is
  // built.
  builder.manage(AgentBridge{});
  builder.dispatch(dispatch_command);
  builder.setup(setup_app);

  // The builder is moved from here and is not used again.
  auto app = std::move(builder).build(make_shell_context(context),
                                      shell::gtk::make_platform(shell::gtk::make_ipc_transport()));
  // The shell's error text follows APP_BUILD_FAILED after ": ".
  if (!app) shell::fatal(std::string(APP_BUILD_FAILED) + ": " + app.error());
  app->run(on_run_event);
}

// argc and argv are unused; run never returns, so no return value is reached.
int entry_main(int /*argc*/, char** /*argv*/) { run(); }

}  // namespace ostrel::app
