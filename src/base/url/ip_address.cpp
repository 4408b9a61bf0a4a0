/*
 * Parses and serializes the IPv4 and IPv6 host forms of URLs. parse_ipv4 splits on dots, reads
 * each part with parse_ipv4_number and packs the parts into one 32-bit value. ends_in_a_number
 * uses the same splitting and number reading to decide whether a host must go to IPv4 parsing.
 * parse_ipv6 walks the text with one pointer, filling eight 16-bit pieces and noting where "::"
 * sits, then moves the pieces after it to the end.
 */
#include "base/url/ip_address.hpp"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace ostrel::base::url_internal {
namespace {

constexpr std::string_view INVALID_IPV4 = "invalid IPv4 address";
constexpr std::string_view INVALID_IPV6 = "invalid IPv6 address";

// Anything above this is out of range whatever its position, so larger values saturate here.
constexpr std::uint64_t IPV4_NUMBER_CAP = std::uint64_t{1} << 33;

// 0 to 15 for a hex digit, 16 for anything else.
int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return 16;
}

std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  if (input.empty()) {
    return std::nullopt;
  }
  int radix = 10;
  // A "0x" or "0X" prefix means hex, and a leading 0 on a longer part means octal; "0x" alone
  // leaves nothing and yields 0, while "0" alone stays decimal.
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (const char c : input) {
    const int digit = hex_digit_value(c);
    // Non-hex characters give 16 and so fail every radix; "09" fails here as octal.
    if (digit >= radix) {
      return std::nullopt;
    }
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    // Saturating keeps the next multiply well inside 64 bits, and a capped value still fails
    // parse_ipv4, whose largest limit is 1 << 32.
    if (value > IPV4_NUMBER_CAP) {
      value = IPV4_NUMBER_CAP;
    }
  }
  return value;
}

// n dots give n + 1 parts, empty ones included, so the result is never empty and back() is always
// valid: "a..b." gives "a", "", "b", "".
std::vector<std::string_view> split_on_dots(std::string_view input) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t dot = input.find('.'); dot != std::string_view::npos;
       dot = input.find('.', start)) {
    parts.push_back(input.substr(start, dot - start));
    start = dot + 1;
  }
  parts.push_back(input.substr(start));
  return parts;
}

bool is_ascii_digit(int c) { return c >= '0' && c <= '9'; }

bool is_hex_digit(int c) { return c >= 0 && hex_digit_value(static_cast<char>(c)) < 16; }

}  // namespace

bool ends_in_a_number(std::string_view domain) {
  std::vector<std::string_view> parts = split_on_dots(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) {
      return false;
    }
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) {
    return true;
  }
  return parse_ipv4_number(last).has_value();
}

tl::expected<std::uint32_t, std::string> parse_ipv4(std::string_view input) {
  std::vector<std::string_view> parts = split_on_dots(input);
  if (parts.back().empty() && parts.size() > 1) {
    parts.pop_back();
  }
  if (parts.size() > 4) {
    return tl::unexpected(std::string(INVALID_IPV4));
  }
  std::vector<std::uint64_t> numbers;
  for (const std::string_view part : parts) {
    const std::optional<std::uint64_t> number = parse_ipv4_number(part);
    if (!number) {
      return tl::unexpected(std::string(INVALID_IPV4));
    }
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) {
      return tl::unexpected(std::string(INVALID_IPV4));
    }
  }
  // The last part fills the bytes the others leave: with 3 numbers the limit is 1 << 16, so
  // "192.168.257" packs as 192 << 24 | 168 << 16 | 257, which is 192.168.1.1.
  const std::uint64_t last_limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= last_limit) {
    return tl::unexpected(std::string(INVALID_IPV4));
  }
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    address += numbers[i] << (8 * (3 - i));
  }
  return static_cast<std::uint32_t>(address);
}

std::string serialize_ipv4(std::uint32_t address) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift > 0) {
      out += '.';
    }
  }
  return out;
}

tl::expected<Ipv6Address, std::string> parse_ipv6(std::string_view input) {
  const auto fail = [] { return tl::unexpected(std::string(INVALID_IPV6)); };
  Ipv6Address address{};
  std::size_t piece_index = 0;
  std::optional<std::size_t> compress;
  std::size_t pointer = 0;
  const auto at = [&](std::size_t i) -> int {
    return i < input.size() ? static_cast<unsigned char>(input[i]) : -1;
  };

  // A leading "::" sets compress to 1, so piece 0 stays a zero that the final swap leaves in
  // front; a lone leading ':' is invalid.
  if (at(pointer) == ':') {
    if (at(pointer + 1) != ':') {
      return fail();
    }
    pointer += 2;
    compress = ++piece_index;
  }
  while (at(pointer) != -1) {
    if (piece_index == 8) {
      return fail();
    }
    if (at(pointer) == ':') {
      if (compress) {
        return fail();
      }
      ++pointer;
      // Advancing piece_index past the "::" keeps at least one zero in the compressed run:
      // "1:2:3:4:5:6::7" ends as 1:2:3:4:5:6:0:7.
      compress = ++piece_index;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && is_hex_digit(at(pointer))) {
      value = value * 16 + static_cast<unsigned>(hex_digit_value(input[pointer]));
      ++pointer;
      ++length;
    }
    if (at(pointer) == '.') {
      // An embedded IPv4 address needs two free pieces, hence the limit of index 6, and its
      // digits, already read as hex, are read again from their start.
      if (length == 0 || piece_index > 6) {
        return fail();
      }
      pointer -= length;
      int numbers_seen = 0;
      while (at(pointer) != -1) {
        if (numbers_seen > 0) {
          if (at(pointer) != '.' || numbers_seen >= 4) {
            return fail();
          }
          ++pointer;
        }
        if (!is_ascii_digit(at(pointer))) {
          return fail();
        }
        std::optional<unsigned> ipv4_piece;
        while (is_ascii_digit(at(pointer))) {
          const auto number = static_cast<unsigned>(input[pointer] - '0');
          if (!ipv4_piece) {
            ipv4_piece = number;
          } else if (*ipv4_piece == 0) {
            return fail();
          } else {
            *ipv4_piece = *ipv4_piece * 10 + number;
          }
          if (*ipv4_piece > 255) {
            return fail();
          }
          ++pointer;
        }
        address[piece_index] =
            static_cast<std::uint16_t>(address[piece_index] * 0x100 + *ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) {
          ++piece_index;
        }
      }
      if (numbers_seen != 4) {
        return fail();
      }
      break;
    }
    if (at(pointer) == ':') {
      ++pointer;
      if (at(pointer) == -1) {
        return fail();
      }
    } else if (at(pointer) != -1) {
      return fail();
    }
    address[piece_index] = static_cast<std::uint16_t>(value);
    ++piece_index;
  }
  if (compress) {
    // Pieces written after "::" move to the end, last one first: for "1::2", compress is 2 and
    // piece_index 3, so one swap moves 2 from index 2 to index 7.
    std::size_t swaps = piece_index - *compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[*compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    return fail();
  }
  return address;
}

std::string serialize_ipv6(const Ipv6Address& address) {
  std::optional<std::size_t> compress;
  // longest starts at 1 and the test is strict, which is how single zeros are skipped and a tie
  // keeps the earlier run.
  std::size_t longest = 1;
  for (std::size_t i = 0; i < address.size();) {
    std::size_t end = i;
    while (end < address.size() && address[end] == 0) {
      ++end;
    }
    if (end - i > longest) {
      longest = end - i;
      compress = i;
    }
    i = end == i ? i + 1 : end;
  }
  constexpr std::string_view hex = "0123456789abcdef";
  std::string out;
  bool ignore_zero = false;
  for (std::size_t i = 0; i < address.size(); ++i) {
    if (ignore_zero && address[i] == 0) {
      continue;
    }
    ignore_zero = false;
    if (compress == i) {
      // At index 0 both colons are written here; elsewhere the previous piece already ended with
      // one, so [1,0,0,0,0,0,0,0] gives "1::".
      out += i == 0 ? "::" : ":";
      ignore_zero = true;
      continue;
    }
    std::string piece;
    for (unsigned value = address[i]; value != 0 || piece.empty(); value >>= 4) {
      piece.insert(piece.begin(), hex[value & 0x0F]);
    }
    out += piece;
    if (i != address.size() - 1) {
      out += ':';
    }
  }
  return out;
}

}  // namespace ostrel::base::url_internal
