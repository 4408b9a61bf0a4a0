/*
 * Implements AppHandle as a shared pointer to the AppCore, forwarding to the platform, the event
 * bus, the state registry and the component list. Events emitted off the main thread are queued
 * and drained by a posted task. Page calls are routed to a component or to the program's dispatch.
 * Windows are created with the combined page scripts and then adopted by the core.
 */
#include "shell/app_handle.hpp"

#include <fmt/format.h>

#include <utility>

#include "base/paths/paths.hpp"
#include "shell/detail/app_core.hpp"
#include "shell/fatal.hpp"
#include "shell/invoke.hpp"
#include "shell/main_thread.hpp"
#include "shell/process.hpp"
#include "shell/window.hpp"
#include "shell/window_builder.hpp"

namespace ostrel::shell {
namespace {

constexpr std::string_view RESTART_FAILED = "could not restart {}: {}";

}  // namespace

AppHandle::AppHandle(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}

StateRegistry& AppHandle::states() const { return *core_->states; }

Result<void> AppHandle::emit(std::string_view event, const base::Json& payload) const {
  // An invalid name fails before any listener or page hears the event.
  if (!is_valid_event_name(event)) return tl::unexpected(std::string(INVALID_EVENT_NAME));
  std::string text = base::write_json(payload);
  // The program's listeners hear it synchronously, on the calling thread.
  core_->events.emit(event, text);
  if (on_main_thread()) {
    core_->platform->deliver_event(event, text);
  } else if (core_->page_events.add(std::string(event), std::move(text))) {
    // The task captures the core by shared pointer, keeping it alive until the task runs.
    core_->platform->post([core = core_] {
      for (const auto& [name, json] : core->page_events.take_all()) {
        core->platform->deliver_event(name, json);
      }
    });
  }
  return {};
}

EventId AppHandle::listen(std::string event, EventListener listener) const {
  return core_->events.listen(std::move(event), std::move(listener));
}

void AppHandle::unlisten(EventId id) const { core_->events.unlisten(id); }

std::shared_ptr<Window> AppHandle::window(std::string_view label) const {
  OSTREL_ASSERT_MAIN_THREAD();
  for (const auto& window : core_->windows) {
    if (window->label() == label) return window;
  }
  return nullptr;
}

std::vector<std::shared_ptr<Window>> AppHandle::windows() const {
  OSTREL_ASSERT_MAIN_THREAD();
  // Returned by value, so the caller can keep iterating while windows are destroyed.
  return core_->windows;
}

void AppHandle::post(Task task) const { core_->platform->post(std::move(task)); }

void AppHandle::spawn(Task task) const { runtime().spawn(std::move(task)); }

void AppHandle::run_after(std::chrono::milliseconds delay, Task task) const {
  runtime().run_after(delay, std::move(task));
}

Runtime& AppHandle::runtime() const { return core_->platform->runtime(); }

const std::string& AppHandle::identifier() const { return core_->context.identifier; }

const std::string& AppHandle::name() const { return core_->context.name; }

const std::string& AppHandle::version() const { return core_->context.version; }

const std::vector<std::string>& AppHandle::args() const { return core_->args; }

const std::filesystem::path& AppHandle::resource_dir() const { return core_->resource_dir; }

Result<std::filesystem::path> AppHandle::config_dir() const {
  return base::app_folder(base::UserFolder::Config, identifier());
}

Result<std::filesystem::path> AppHandle::data_dir() const {
  return base::app_folder(base::UserFolder::Data, identifier());
}

Result<std::filesystem::path> AppHandle::cache_dir() const {
  return base::app_folder(base::UserFolder::Cache, identifier());
}

void AppHandle::restart() const {
  // With no recorded arguments, the executable path becomes the first argument.
  std::vector<std::string> args = core_->args;
  if (args.empty()) args.push_back(core_->executable.string());
  // If exec_process comes back, its text is taken as the error and the failure is fatal.
  const std::string error = exec_process(core_->executable, args);
  fatal(fmt::format(RESTART_FAILED, core_->executable.string(), error));
}

void AppHandle::dispatch(Invoke invoke) const {
  OSTREL_ASSERT_MAIN_THREAD();
  // The handler may move the call out of `invoke`; the rejection needs the key as sent.
  const std::string command = invoke.command;
  // Example: "plugin:window|close" gives name "window" and command "close". A prefixed key with no
  // bar, an unknown name or a declining component falls through to the rejection, never to the
  // program's dispatch.
  if (std::string_view(command).starts_with(PLUGIN_COMMAND_PREFIX)) {
    const std::string_view rest = std::string_view(command).substr(PLUGIN_COMMAND_PREFIX.size());
    const std::size_t bar = rest.find('|');
    if (bar != std::string_view::npos) {
      const std::string_view name = rest.substr(0, bar);
      for (const auto& component : core_->components) {
        if (component->name() != name) continue;
        if (component->handle_command(rest.substr(bar + 1), invoke)) return;
        // Only the first component with the name is asked.
        break;
      }
    }
  } else if (core_->dispatch && core_->dispatch(invoke)) {
    return;
  }
  invoke.reply.reject(fmt::format(COMMAND_NOT_FOUND, command));
}

bool AppHandle::admits(const GateRequest& request) const {
  const Gate& gate = core_->context.gate;
  return gate && gate(request);
}

Result<std::shared_ptr<Window>> AppHandle::create_window(WindowSpec spec) const {
  OSTREL_ASSERT_MAIN_THREAD();
  std::vector<std::string> scripts;
  // Resulting order: the platform's own script if not empty, then each component's in registration
  // order, then the spec's own.
  if (spec.shell_page_scripts) {
    if (std::string own = core_->platform->page_script(); !own.empty()) {
      scripts.push_back(std::move(own));
    }
    for (const auto& component : core_->components) {
      for (auto& script : component->page_scripts()) scripts.push_back(std::move(script));
    }
  }
  for (auto& script : spec.init_scripts) scripts.push_back(std::move(script));
  spec.init_scripts = std::move(scripts);

  auto window = core_->platform->create_window(std::move(spec));
  if (!window) return window;
  // adopt_window takes a mutable handle, so a copy of this const one is made.
  AppHandle handle = *this;
  // The components' window-created hooks run here, before the window is returned to the caller.
  core_->adopt_window(handle, *window);
  return window;
}

}  // namespace ostrel::shell
