/*
 * Validates UTF-8 and replaces malformed sequences. Both functions walk the text with
 * sequence_length, which checks the lead byte and then each continuation byte against a range; the
 * lead narrows that range for the second byte only. is_valid_utf8 first skips an all-ASCII prefix
 * eight bytes at a time.
 */
#include "base/text/utf8.hpp"

#include <cstdint>
#include <cstring>
#include <string>

namespace ostrel::base {
namespace {

constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

// Length of the well-formed sequence at `at`, or 0 when it is malformed. `maximal_subpart`
// receives how many bytes a decoder consumes before it reports the error.
std::size_t sequence_length(std::string_view bytes, std::size_t at, std::size_t& maximal_subpart) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  maximal_subpart = 1;
  if (lead < 0x80) {
    return 1;
  }
  std::size_t length = 0;
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // The narrowed second-byte ranges exclude overlong three-byte forms after E0, surrogates after
    // ED, overlong four-byte forms after F0 and values past U+10FFFF after F4.
    lower = lead == 0xE0 ? 0xA0 : 0x80;
    upper = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    lower = lead == 0xF0 ? 0x90 : 0x80;
    upper = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (at + i >= bytes.size()) {
      return 0;
    }
    const auto byte = static_cast<unsigned char>(bytes[at + i]);
    if (byte < lower || byte > upper) {
      return 0;
    }
    lower = 0x80;
    upper = 0xBF;
    maximal_subpart = i + 1;
  }
  return length;
}

// Eight bytes at a time while they are all ASCII, which most text is.
std::size_t ascii_prefix(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t block = 0;
    // memcpy reads the eight bytes without needing alignment. Any byte with its top bit set stops
    // the scan, leaving the rest to sequence_length.
    std::memcpy(&block, text.data() + i, 8);
    if ((block & 0x8080808080808080ULL) != 0) break;
  }
  return i;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  std::size_t subpart = 0;
  for (std::size_t at = ascii_prefix(text); at < text.size();) {
    const std::size_t length = sequence_length(text, at, subpart);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string replace_invalid_utf8(std::string_view bytes) {
  if (is_valid_utf8(bytes)) {
    return std::string(bytes);
  }
  std::string out;
  out.reserve(bytes.size() + 8);
  std::size_t subpart = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = sequence_length(bytes, at, subpart);
    if (length == 0) {
      out += REPLACEMENT_CHARACTER;
      // Skipping maximal_subpart bytes: for E2 82 41, the E2 82 become one replacement and 41 is
      // read next as its own character.
      at += subpart;
    } else {
      out.append(bytes.substr(at, length));
      at += length;
    }
  }
  return out;
}

}  // namespace ostrel::base
