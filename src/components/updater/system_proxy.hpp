#pragma once

#include <optional>
#include <string>

#include "base/url/url.hpp"

namespace ostrel::components::updater {

// The desktop's own proxy setting for the URL, as a proxy URL; absent for a direct connection
// or when the desktop cannot say. It never reads the proxy variables: their rules have been
// applied before the desktop is asked.
std::optional<std::string> system_proxy_for(const base::Url& url);

}  // namespace ostrel::components::updater
