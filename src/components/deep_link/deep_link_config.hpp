#pragma once

#include <string>
#include <tl/expected.hpp>
#include <vector>

#include "base/json/json.hpp"

namespace ostrel::components::deep_link {

// The "deep-link" entry of the component configuration.
struct DeepLinkConfig {
  // The URL schemes registered for the current user at every start.
  std::vector<std::string> schemes;
};

// {"desktop": {"schemes": ["ostrel", ...]}}; a scheme must be a valid URL scheme.
tl::expected<DeepLinkConfig, std::string> read_deep_link_config(const base::Json& entry);

}  // namespace ostrel::components::deep_link
