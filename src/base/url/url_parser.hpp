#pragma once

#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "base/url/url_components.hpp"

namespace ostrel::base::url_internal {

// The basic URL parser; `base` may be null. Runs in time linear in the input.
tl::expected<UrlComponents, std::string> parse_url(std::string_view input,
                                                   const UrlComponents* base);

}  // namespace ostrel::base::url_internal
