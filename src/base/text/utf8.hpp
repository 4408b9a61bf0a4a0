#pragma once

#include <string>
#include <string_view>

namespace ostrel::base {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF, no cut sequence.
bool is_valid_utf8(std::string_view text);

// Each malformed sequence becomes U+FFFD, as the Encoding Standard's decoder reads it: a
// sequence is cut at the first byte that cannot continue it, and that byte starts the next.
std::string replace_invalid_utf8(std::string_view bytes);

}  // namespace ostrel::base
