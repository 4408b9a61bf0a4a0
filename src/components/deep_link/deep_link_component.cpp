/*
 * initialise builds a DeepLinkState from the config and a scheme registrar, lets it handle this
 * process's arguments, and then gives it to the app to manage. The registrar keeps the identifier
 * and name by value. Each call looks up the executable and the user's XDG locations and returns
 * the first lookup error, or whatever register_scheme_handler returns.
 */
#include "components/deep_link/deep_link_component.hpp"

#include <utility>

#include "base/paths/paths.hpp"
#include "components/deep_link/xdg_registration.hpp"
#include "shell/app_handle.hpp"

namespace ostrel::components::deep_link {
namespace {

constexpr std::string_view COMPONENT_NAME = "deep-link";
constexpr std::string_view NO_EXECUTABLE = "the running executable cannot be found";

SchemeRegistrar xdg_registrar(std::string identifier, std::string name) {
  return
      [identifier = std::move(identifier), name = std::move(name)](
          const std::vector<std::string>& schemes, std::string_view scheme) -> shell::Result<void> {
        // Looked up on each registration, not when the registrar is built.
        const auto executable = base::executable_path();
        if (!executable) return tl::unexpected(std::string(NO_EXECUTABLE));
        const auto locations = user_xdg_locations();
        if (!locations) return tl::unexpected(locations.error());
        return register_scheme_handler(
            *locations, {.identifier = identifier, .name = name, .executable = *executable},
            schemes, scheme);
      };
}

}  // namespace

DeepLinkComponent::DeepLinkComponent(std::optional<DeepLinkConfig> config,
                                     std::string application_name)
    : config_(std::move(config)), application_name_(std::move(application_name)) {}

std::string_view DeepLinkComponent::name() const { return COMPONENT_NAME; }

shell::Result<shell::InitOutcome> DeepLinkComponent::initialise(shell::AppHandle& app) {
  DeepLinkState state(config_, xdg_registrar(app.identifier(), application_name_));
  state.handle_command_line(app, app.args());
  // The command line is handled before the state is moved into the app.
  app.manage(std::move(state));
  // Initialisation always proceeds.
  return shell::InitOutcome::proceed;
}

}  // namespace ostrel::components::deep_link
