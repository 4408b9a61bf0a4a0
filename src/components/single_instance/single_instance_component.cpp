/*
 * Plugs the guard into the shell's start-up. initialise() claims the instance in the runtime
 * directory and keeps the FirstInstance when this process is first. It asks the shell to exit when
 * another instance holds the lock. A failure only logs a warning and lets the application run
 * unguarded.
 */
#include "components/single_instance/single_instance_component.hpp"

#include <utility>

#include "base/log/log.hpp"
#include "base/paths/paths.hpp"
#include "components/single_instance/log_target.hpp"
#include "shell/app_handle.hpp"

namespace ostrel::components::single_instance {
namespace {

constexpr std::string_view COMPONENT_NAME = "single-instance";
constexpr std::string_view GUARD_OFF = "running without the second-instance guard: {}";

}  // namespace

SingleInstanceComponent::SingleInstanceComponent(SecondInstanceCallback on_second_instance)
    : on_second_instance_(std::move(on_second_instance)) {}

std::string_view SingleInstanceComponent::name() const { return COMPONENT_NAME; }

shell::Result<shell::InitOutcome> SingleInstanceComponent::initialise(shell::AppHandle& app) {
  auto folder = base::runtime_directory();
  if (!folder) {
    OSTREL_LOG_WARN(LOG_TARGET, GUARD_OFF, folder.error());
    return shell::InitOutcome::proceed;
  }
  // Weak: the application owns this component, which must not keep the application alive.
  const shell::WeakAppHandle weak_app(app);
  // Runs on the server's thread and only posts. The weak handle is checked again when the posted
  // task runs, since the application may end in between.
  auto receiver = [weak_app, callback = on_second_instance_](SecondStart start) {
    const auto handle = weak_app.lock();
    if (!handle) return;
    handle->post([weak_app, callback, start = std::move(start)]() mutable {
      if (const auto alive = weak_app.lock()) {
        callback(*alive, std::move(start.arguments), std::move(start.working_directory));
      }
    });
  };
  const SecondStart this_start{.working_directory = current_working_directory(),
                               .arguments = app.args()};
  auto claimed =
      claim_instance(instance_paths(*folder, app.identifier()), this_start, std::move(receiver));
  if (!claimed) {
    OSTREL_LOG_WARN(LOG_TARGET, GUARD_OFF, claimed.error());
    return shell::InitOutcome::proceed;
  }
  // A value with no FirstInstance means another process holds the lock.
  if (!*claimed) return shell::InitOutcome::exit_process;
  // Kept in the component so the lock and socket last as long as it does.
  first_.emplace(std::move(**claimed));
  return shell::InitOutcome::proceed;
}

}  // namespace ostrel::components::single_instance
