#pragma once

#include <string>

#include "base/url/url.hpp"

namespace ostrel::components::updater {

// The URL as log records and errors show it: without credentials, query or fragment, which
// may carry secrets.
std::string display_url(const base::Url& url);

}  // namespace ostrel::components::updater
