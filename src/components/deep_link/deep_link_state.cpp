/*
 * Implements the deep-link state that the program shares: every copy holds the same Shared block
 * through a shared_ptr, so a link stored by handle_command_line on one copy is returned by
 * startup_links on any other. Two mutexes split the work: `mutex` guards the current links and
 * `registration` serialises register_scheme together with its registered list.
 */
#include "components/deep_link/deep_link_state.hpp"

#include <algorithm>
#include <utility>

#include "base/json/json.hpp"
#include "components/deep_link/command_line_link.hpp"

namespace ostrel::components::deep_link {

DeepLinkState::DeepLinkState(std::optional<DeepLinkConfig> config, SchemeRegistrar registrar)
    : config_(std::move(config)),
      registrar_(std::move(registrar)),
      shared_(std::make_shared<Shared>()) {}

std::optional<std::vector<std::string>> DeepLinkState::schemes() const {
  if (!config_) return std::nullopt;
  return config_->schemes;
}

shell::Result<void> DeepLinkState::register_scheme(std::string_view scheme) const {
  const std::lock_guard lock(shared_->registration);
  // Works on a copy and stores it only when the registrar succeeds, so a failed registration
  // leaves the list unchanged; a scheme that is already registered is not added twice but is still
  // passed to the registrar.
  std::vector<std::string> schemes = shared_->registered_schemes;
  if (std::find(schemes.begin(), schemes.end(), scheme) == schemes.end()) {
    schemes.emplace_back(scheme);
  }
  auto registered = registrar_(schemes, scheme);
  if (registered) shared_->registered_schemes = std::move(schemes);
  return registered;
}

shell::Result<std::vector<base::Url>> DeepLinkState::startup_links() const {
  const std::lock_guard lock(shared_->mutex);
  return shared_->current_links.value_or(std::vector<base::Url>{});
}

void DeepLinkState::handle_command_line(const shell::AppHandle& app,
                                        const std::vector<std::string>& arguments) const {
  if (!config_) return;
  auto link = command_line_link(arguments, config_->schemes);
  if (!link) return;
  // The lock covers only the store, so emit is called after the mutex has been released.
  const base::Json payload = base::Json::array({link->href()});
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->current_links = std::vector<base::Url>{std::move(*link)};
  }
  (void)app.emit(NEW_URL_EVENT, payload);
}

}  // namespace ostrel::components::deep_link
