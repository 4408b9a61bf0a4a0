#pragma once

#include <string>
#include <string_view>

namespace ostrel::base::url_internal {

bool is_valid_utf8(std::string_view bytes);

// Each malformed sequence becomes U+FFFD, as a browser's decoder would have it.
std::string replace_invalid_utf8(std::string_view bytes);

}  // namespace ostrel::base::url_internal
