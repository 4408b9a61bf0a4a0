#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <utility>
#include <vector>

#include "base/json/json.hpp"
#include "base/url/url.hpp"

namespace ostrel::app {

inline constexpr std::string_view PRODUCT_NAME = "Ostrel";
inline constexpr std::string_view APP_VERSION = "0.1.1";

struct AppIdentity {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::optional<std::string> main_program_name;
};

struct FrontEndSection {
  // The root of the hosted application origin; pages with its scheme, host and port count as
  // local content.
  base::Url frontend_address;
};

// Every setting is empty or off: pages get no content-security policy and no extra header,
// talk to the shell without an isolation frame, and get no local-asset protocol, no frozen
// object prototype and no global script object.
struct ApplicationSection {
  std::optional<std::string> content_security_policy;
  std::vector<std::pair<std::string, std::string>> extra_response_headers;
  bool isolation_frame = false;
  bool asset_protocol = false;
  bool freeze_prototype = false;
  bool global_script_interface = false;
};

// Read by packaging only. The companion programs are found beside the executable by file
// name, not through this list.
struct PackagingSection {
  std::vector<std::string> icons;
  std::vector<std::string> companion_programs;
};

struct EmbeddedConfig {
  AppIdentity identity;
  FrontEndSection frontend;
  ApplicationSection application;
  PackagingSection packaging;
  // Settings of the components that take any, by component key.
  std::map<std::string, base::Json, std::less<>> components;
};

// "https://" and the hosted host: the origin the hosted page is granted commands on.
std::string hosted_origin();

// Fails only when a compiled-in value does not parse.
tl::expected<EmbeddedConfig, std::string> build_embedded_config();

}  // namespace ostrel::app
