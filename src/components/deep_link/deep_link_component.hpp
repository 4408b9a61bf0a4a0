#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "components/deep_link/deep_link_config.hpp"
#include "components/deep_link/deep_link_state.hpp"
#include "shell/component.hpp"
#include "shell/result.hpp"

namespace ostrel::components::deep_link {

// The deep-link layer: puts DeepLinkState into the managed state, registers schemes as this
// user's handler through a desktop entry, and reads the start-up command line's link.
class DeepLinkComponent final : public shell::Component {
 public:
  // `application_name` is what desktops show for the handler.
  DeepLinkComponent(std::optional<DeepLinkConfig> config, std::string application_name);

  std::string_view name() const override;
  shell::Result<shell::InitOutcome> initialise(shell::AppHandle& app) override;

 private:
  std::optional<DeepLinkConfig> config_;
  std::string application_name_;
};

}  // namespace ostrel::components::deep_link
