#pragma once

#include <optional>
#include <string>
#include <tl/expected.hpp>

#include "app/context/access_rules.hpp"
#include "app/context/embedded_config.hpp"
#include "app/context/package_info.hpp"
#include "shell/icon.hpp"

namespace ostrel::app {

// Files the shell would serve as local content, with the content-security hashes of its
// pages. Nothing is compiled in: every page comes from the network, so it stays empty.
struct AssetTable {};

// Everything the program carries compiled in, built once at start-up and read-only after.
struct AppContext {
  EmbeddedConfig config;
  AppPackageInfo package_info;
  std::optional<shell::Icon> default_window_icon;
  AccessRules access_rules;
  AssetTable assets;
};

// Fails only when a compiled-in value does not parse; start-up cannot go on then. A missing
// window icon is not a failure.
tl::expected<AppContext, std::string> build_app_context(AssetTable assets);

// The body of the thread that builds the context at start-up.
tl::expected<AppContext, std::string> context_thread_main(AssetTable assets);

}  // namespace ostrel::app
