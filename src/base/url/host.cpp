/*
 * Turns the host part of a URL into its serialized form. parse_host sends a bracketed input to the
 * IPv6 parser, and an opaque host to a forbidden-code-point check followed by percent-encoding.
 * Anything else goes through percent-decoding and domain_to_ascii, after which a domain ending in
 * a number is reparsed as IPv4.
 */
#include "base/url/host.hpp"

#include <algorithm>

#include "base/url/ip_address.hpp"
#include "base/url/percent_encoding.hpp"
#include "base/url/url.hpp"

namespace ostrel::base::url_internal {
namespace {

constexpr std::string_view UNCLOSED_IPV6 = "unclosed IPv6 address";
constexpr std::string_view FORBIDDEN_HOST_CODE_POINT = "forbidden code point in host";

tl::expected<std::string, std::string> parse_opaque_host(std::string_view input) {
  const bool forbidden = std::any_of(input.begin(), input.end(), [](char c) {
    return is_forbidden_host_code_point(static_cast<unsigned char>(c));
  });
  if (forbidden) {
    return tl::unexpected(std::string(FORBIDDEN_HOST_CODE_POINT));
  }
  return percent_encode(input, EncodeSet::c0_control);
}

}  // namespace

bool is_forbidden_host_code_point(unsigned char byte) {
  switch (byte) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

bool is_forbidden_domain_code_point(unsigned char byte) {
  // Domains forbid more than hosts do: also C0 controls, '%' and DEL. Percent-decoding runs before
  // domain_to_ascii applies this check, so a decoded '%' is refused.
  return is_forbidden_host_code_point(byte) || byte <= 0x1F || byte == '%' || byte == 0x7F;
}

tl::expected<std::string, std::string> parse_host(std::string_view input, bool is_opaque) {
  if (!input.empty() && input.front() == '[') {
    // A lone "[" is too short and is reported as an unclosed address; "[]" reaches parse_ipv6 with
    // empty input.
    if (input.size() < 2 || input.back() != ']') {
      return tl::unexpected(std::string(UNCLOSED_IPV6));
    }
    return parse_ipv6(input.substr(1, input.size() - 2)).map([](const Ipv6Address& address) {
      return "[" + serialize_ipv6(address) + "]";
    });
  }
  if (is_opaque) {
    return parse_opaque_host(input);
  }
  return domain_to_ascii(percent_decode(input))
      .and_then([](std::string domain) -> tl::expected<std::string, std::string> {
        if (!ends_in_a_number(domain)) {
          return domain;
        }
        return parse_ipv4(domain).map(serialize_ipv4);
      });
}

}  // namespace ostrel::base::url_internal
