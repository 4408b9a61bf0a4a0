#pragma once

#include <string>
#include <string_view>

namespace ostrel::base::url_internal {

// The byte sets each URL component percent-encodes; every byte above 0x7E is in all of them,
// so encoding UTF-8 byte by byte encodes whole code points.
enum class EncodeSet { c0_control, fragment, query, special_query, path, userinfo };

bool in_encode_set(unsigned char byte, EncodeSet set);

void append_percent_encoded(std::string& out, unsigned char byte, EncodeSet set);
void append_percent_encoded(std::string& out, std::string_view bytes, EncodeSet set);
std::string percent_encode(std::string_view bytes, EncodeSet set);

// "%XY" with two hex digits becomes the byte; any other '%' stays as it is.
std::string percent_decode(std::string_view text);

bool is_ascii_hex_digit(char c);

}  // namespace ostrel::base::url_internal
