#pragma once

#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace ostrel::base::url_internal {

// The serialized host of `input`: "[v6]" for a bracketed address, else an opaque host when
// `is_opaque` (non-special schemes), else a domain or, when it ends in a number, IPv4 dotted.
tl::expected<std::string, std::string> parse_host(std::string_view input, bool is_opaque);

bool is_forbidden_host_code_point(unsigned char byte);
bool is_forbidden_domain_code_point(unsigned char byte);

}  // namespace ostrel::base::url_internal
