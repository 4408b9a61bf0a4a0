#pragma once

#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace ostrel::base {

// Standard Base64 with padding; white space or any other stray character is an error.
tl::expected<std::string, std::string> decode_base64(std::string_view text);

}  // namespace ostrel::base
