#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace ostrel::base::url_internal {

using Ipv6Address = std::array<std::uint16_t, 8>;

// True when the last label (a trailing empty one aside) is decimal digits or parses as an IPv4
// number: such a host must be an IPv4 address or nothing.
bool ends_in_a_number(std::string_view domain);

// One to four dot-separated parts, each decimal, octal (leading 0) or hex (0x); the last part
// fills the remaining bytes.
tl::expected<std::uint32_t, std::string> parse_ipv4(std::string_view input);
std::string serialize_ipv4(std::uint32_t address);

// The text between the brackets.
tl::expected<Ipv6Address, std::string> parse_ipv6(std::string_view input);
// Lower-case hex, the first longest run of two or more zero pieces compressed to "::".
std::string serialize_ipv6(const Ipv6Address& address);

}  // namespace ostrel::base::url_internal
