/*
 * Builds the application from its components and runs its event loop, with AppCore holding the
 * shared state behind every AppHandle. build moves the builder's parts into a new core,
 * initialises each component in order and starts the platform. run then hands the platform three
 * callbacks: ready, exit request and lost display. Windows are registered through adopt_window and
 * dropped when destroyed. Once the last one is gone the loop ends, delivering the exit events once
 * before quitting the platform.
 */
#include "shell/app.hpp"

#include <fmt/format.h>

#include <utility>

#include "base/log/log.hpp"
#include "base/paths/paths.hpp"
#include "shell/detail/app_core.hpp"
#include "shell/fatal.hpp"
#include "shell/log_target.hpp"
#include "shell/main_thread.hpp"
#include "shell/process.hpp"
#include "shell/window.hpp"

namespace ostrel::shell {
namespace {

constexpr std::string_view COMPONENT_INIT_FAILED = "component {} failed to initialise: {}";

}  // namespace

void App::run(RunEventCallback callback) {
  mark_main_thread();
  AppCore& core = *handle_.core_;
  core.callback = std::move(callback);
  core.loop_running = true;
  core.platform->run(
      [this, &core] {
        if (core.setup) {
          // The setup step runs before ready is delivered, so components and the callback see
          // ready only after it has succeeded.
          if (auto done = core.setup(*this); !done) {
            fatal(fmt::format(SETUP_FAILED, done.error()));
          }
        }
        core.deliver(handle_, RunEvent::ready);
      },
      [this, &core] { core.request_exit(handle_); },
      [this, &core](std::string_view display) { core.lose_display(handle_, display); });
  // Reached after the platform's loop returns; the process then ends with code 0.
  end_process(0);
}

Builder::Builder() : states_(std::make_shared<StateRegistry>()) {}

Builder& Builder::component(std::unique_ptr<Component> component) {
  components_.push_back(std::move(component));
  return *this;
}

Builder& Builder::dispatch(CommandDispatch dispatch) {
  dispatch_ = std::move(dispatch);
  return *this;
}

Builder& Builder::setup(SetupStep setup) {
  setup_ = std::move(setup);
  return *this;
}

Result<App> Builder::build(ShellContext context, std::unique_ptr<Platform> platform) && {
  mark_main_thread();
  auto core = std::make_shared<AppCore>();
  core->context = std::move(context);
  core->platform = std::move(platform);
  core->states = std::move(states_);
  core->components = std::move(components_);
  core->dispatch = std::move(dispatch_);
  core->setup = std::move(setup_);
  core->args = process_arguments();
  // When the executable path cannot be found, the first argument is used, or an empty path when
  // there are no arguments; the resource folder derives from it.
  core->executable = base::executable_path().value_or(
      core->args.empty() ? std::filesystem::path() : std::filesystem::path(core->args.front()));
  core->resource_dir = core->executable.parent_path();

  AppHandle app(core);
  // The first failing component ends the build: later components are never initialised and the
  // platform is not started.
  for (const auto& component : core->components) {
    auto outcome = component->initialise(app);
    if (!outcome) {
      return tl::unexpected(fmt::format(COMPONENT_INIT_FAILED, component->name(), outcome.error()));
    }
    // exit_process ends the process here, before later components or the platform start.
    if (*outcome == InitOutcome::exit_process) end_process(0);
  }
  if (auto started = core->platform->start(core->context, app); !started) {
    return tl::unexpected(started.error());
  }
  return App(std::move(app));
}

void AppCore::deliver(AppHandle& app, RunEvent event) {
  // Components see each event before the program's callback.
  for (const auto& component : components) component->on_run_event(app, event);
  if (callback) callback(app, event);
}

void AppCore::adopt_window(AppHandle& app, const std::shared_ptr<Window>& window) {
  windows.push_back(window);
  const WeakAppHandle weak(app);
  // The listener holds only a weak handle, so the window does not keep the application alive. Once
  // the application is gone, the destroy event is ignored.
  window->add_event_listener([weak](Window& closed, const WindowEvent& event) {
    if (!std::holds_alternative<WindowDestroyed>(event)) return;
    if (auto handle = weak.lock()) handle->core_->forget_window(*handle, closed);
  });
  for (const auto& component : components) component->on_window_created(app, *window);
}

void AppCore::forget_window(AppHandle& app, const Window& window) {
  std::erase_if(windows, [&](const auto& known) { return known.get() == &window; });
  // Closing the last window is what normally ends the loop; end_loop guards against running twice.
  if (windows.empty()) end_loop(app);
}

void AppCore::request_exit(AppHandle& app) {
  // With no windows an exit request ends the loop at once. Otherwise each window is asked to
  // close, and the last destroy ends the loop through forget_window.
  if (windows.empty()) {
    end_loop(app);
    return;
  }
  // A copy: a window may go while the others are asked.
  const std::vector<std::shared_ptr<Window>> open = windows;
  for (const auto& window : open) (void)window->close();
}

void AppCore::end_loop(AppHandle& app) {
  // Runs at most once and only while the loop runs; exiting also blocks it after a lost display.
  if (!loop_running || exiting) return;
  exiting = true;
  deliver(app, RunEvent::exit_requested);
  deliver(app, RunEvent::exit);
  platform->quit();
}

void AppCore::lose_display(AppHandle& app, std::string_view display) {
  OSTREL_LOG_ERROR(SHELL_LOG, DISPLAY_LOST, display);
  // Whatever happens in the hooks, the exit events must not follow: they read the windows.
  exiting = true;
  deliver(app, RunEvent::display_lost);
  // The process ends here without quitting the platform or delivering the exit events.
  end_process(DISPLAY_LOST_EXIT_CODE);
}

}  // namespace ostrel::shell
