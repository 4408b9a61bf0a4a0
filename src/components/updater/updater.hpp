#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <vector>

#include "base/url/url.hpp"
#include "components/updater/found_update.hpp"
#include "components/updater/updater_settings.hpp"

namespace ostrel::components::updater {

// The release feed document is small; anything past this is not one.
inline constexpr std::size_t MAX_FEED_SIZE = 4 * 1024 * 1024;

class Updater {
 public:
  explicit Updater(std::shared_ptr<const UpdaterContext> context);

  // Asks the endpoints in order. Absent: no newer release.
  tl::expected<std::optional<FoundUpdate>, std::string> check() const;

 private:
  std::shared_ptr<const UpdaterContext> context_;
};

class UpdaterBuilder {
 public:
  explicit UpdaterBuilder(UpdaterSettings settings);

  // The single hook: setting one replaces the one before.
  UpdaterBuilder& on_before_exit(BeforeExitHook hook);
  // Replaces the endpoint list; refused, leaving the list as it was, unless every URL uses
  // https.
  tl::expected<void, std::string> endpoints(std::vector<base::Url> endpoints);
  // Fails when there is no endpoint.
  tl::expected<Updater, std::string> build() &&;

 private:
  UpdaterContext context_;
};

}  // namespace ostrel::components::updater
