#pragma once

#include <string>
#include <tl/expected.hpp>

#include "base/semver/semver.hpp"

namespace ostrel::app {

struct AppPackageInfo {
  std::string name;
  base::SemVer version;  // the running version the update check compares against
  std::string authors;
  std::string description;
  std::string package_name;
};

// Fails only when the compiled-in version text does not parse.
tl::expected<AppPackageInfo, std::string> build_package_info();

}  // namespace ostrel::app
