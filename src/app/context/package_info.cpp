/*
 * Assembles the package description from compiled-in constants, parsing the version text into a
 * SemVer.
 */
#include "app/context/package_info.hpp"

#include "app/context/embedded_config.hpp"

namespace ostrel::app {

tl::expected<AppPackageInfo, std::string> build_package_info() {
  // On a parse failure the error reads "package version <text>: <parser error>".
  auto version = base::parse_semver(APP_VERSION);
  if (!version) {
    return tl::make_unexpected("package version " + std::string(APP_VERSION) + ": " +
                               version.error());
  }
  return AppPackageInfo{.name = std::string(PRODUCT_NAME),
                        .version = std::move(*version),
                        .authors = "Ostrel",
                        .description = "Ostrel desktop app",
                        .package_name = "ostrel-desktop"};
}

}  // namespace ostrel::app
