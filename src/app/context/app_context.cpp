#include "app/context/app_context.hpp"

#include <utility>

#include "app/context/default_window_icon.hpp"
#include "app/context/permission_catalogue.hpp"

namespace ostrel::app {

// Builds the read-only start-up context in a fixed order: embedded config, window icon, package
// info, then access rules granted on the hosted origin. The first parse failure stops the build
// with its message; only the icon may be missing.
tl::expected<AppContext, std::string> build_app_context(AssetTable assets) {
  auto config = build_embedded_config();
  if (!config) {
    return tl::make_unexpected(config.error());
  }
  auto default_window_icon = load_default_window_icon();
  auto package_info = build_package_info();
  if (!package_info) {
    return tl::make_unexpected(package_info.error());
  }
  auto access_rules = build_access_rules(build_permission_catalogue(), hosted_origin());
  if (!access_rules) {
    return tl::make_unexpected(access_rules.error());
  }
  return AppContext{.config = std::move(*config),
                    .package_info = std::move(*package_info),
                    .default_window_icon = std::move(default_window_icon),
                    .access_rules = std::move(*access_rules),
                    .assets = assets};
}

// Gives the same result as build_app_context; the thread body does no more.
tl::expected<AppContext, std::string> context_thread_main(AssetTable assets) {
  return build_app_context(assets);
}

}  // namespace ostrel::app
