#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/url/url.hpp"
#include "components/deep_link/deep_link_config.hpp"
#include "shell/app_handle.hpp"
#include "shell/result.hpp"

namespace ostrel::components::deep_link {

// Raised with a JSON array of one URL text for each link the layer accepts.
inline constexpr std::string_view NEW_URL_EVENT = "deep-link://new-url";

// Makes the program the user's handler of `scheme`; `schemes` are all it handles so far, that
// one included.
using SchemeRegistrar = std::function<shell::Result<void>(const std::vector<std::string>& schemes,
                                                          std::string_view scheme)>;

// The deep-link layer as the program finds it in the managed state. Copies share the current
// links, which any thread may read and replace under the layer's own lock. Registrations may
// run on any thread, one at a time; a slow one never holds up a reader of the links.
class DeepLinkState {
 public:
  DeepLinkState(std::optional<DeepLinkConfig> config, SchemeRegistrar registrar);

  // The configured URL schemes; absent without a configuration.
  std::optional<std::vector<std::string>> schemes() const;
  shell::Result<void> register_scheme(std::string_view scheme) const;
  // The current links: those of the start-up command line, or of the latest accepted hand-over;
  // empty when there are none.
  shell::Result<std::vector<base::Url>> startup_links() const;

  // The command-line link rule: an accepted link replaces the current links and is raised as
  // NEW_URL_EVENT; anything else is ignored.
  void handle_command_line(const shell::AppHandle& app,
                           const std::vector<std::string>& arguments) const;

 private:
  struct Shared {
    std::mutex mutex;
    std::optional<std::vector<base::Url>> current_links;
    // Held for a whole registration; guards the schemes registered so far.
    std::mutex registration;
    std::vector<std::string> registered_schemes;
  };

  std::optional<DeepLinkConfig> config_;
  SchemeRegistrar registrar_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace ostrel::components::deep_link
