#pragma once

#include <string_view>

#include "base/url/url.hpp"

namespace ostrel::app {

inline constexpr std::string_view INVALID_APP_URL = "invalid Ostrel app URL";

// The root of the hosted application origin. A compiled-in host that does not parse is fatal.
base::Url app_url();

}  // namespace ostrel::app
