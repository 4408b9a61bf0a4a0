/*
 * Builds Updater objects. UpdaterBuilder gathers settings, a before-exit hook and an https-only
 * endpoint list in a mutable UpdaterContext. build then freezes the context into a shared const
 * one, which Updater holds and passes on to each FoundUpdate.
 */
#include "components/updater/updater.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "components/updater/display_url.hpp"

namespace ostrel::components::updater {
namespace {

constexpr std::string_view NOT_HTTPS = "the update endpoint {} does not use https";
constexpr std::string_view NO_ENDPOINTS = "no update endpoint is configured";

}  // namespace

Updater::Updater(std::shared_ptr<const UpdaterContext> context) : context_(std::move(context)) {}

UpdaterBuilder::UpdaterBuilder(UpdaterSettings settings) : context_{std::move(settings), {}} {}

UpdaterBuilder& UpdaterBuilder::on_before_exit(BeforeExitHook hook) {
  context_.before_exit = std::move(hook);
  return *this;
}

tl::expected<void, std::string> UpdaterBuilder::endpoints(std::vector<base::Url> endpoints) {
  // The scheme is compared exactly with "https", and the first URL that fails is named in the
  // error.
  const auto insecure = std::find_if(endpoints.begin(), endpoints.end(),
                                     [](const base::Url& url) { return url.scheme() != "https"; });
  if (insecure != endpoints.end()) {
    return tl::unexpected(fmt::format(NOT_HTTPS, display_url(*insecure)));
  }
  context_.settings.endpoints = std::move(endpoints);
  return {};
}

// Because it is called on an rvalue, this moves the context into the shared pointer, leaving the
// builder moved-from.
tl::expected<Updater, std::string> UpdaterBuilder::build() && {
  if (context_.settings.endpoints.empty()) return tl::unexpected(std::string(NO_ENDPOINTS));
  return Updater(std::make_shared<const UpdaterContext>(std::move(context_)));
}

}  // namespace ostrel::components::updater
