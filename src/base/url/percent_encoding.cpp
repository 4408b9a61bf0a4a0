/*
 * Percent-encodes and decodes URL component text byte by byte. The sets nest: path adds to query,
 * userinfo adds to path, and special_query adds the apostrophe to query. in_encode_set picks the
 * test, and append_percent_encoded writes either the byte itself or '%' and two upper-case hex
 * digits.
 */
#include "base/url/percent_encoding.hpp"

#include <cstddef>

namespace ostrel::base::url_internal {
namespace {

constexpr std::string_view HEX_DIGITS = "0123456789ABCDEF";

int hex_value(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  // Called only after is_ascii_hex_digit, so anything reaching here is 'A' to 'F'.
  return c - 'A' + 10;
}

bool in_query_set(unsigned char byte) {
  return byte < 0x20 || byte > 0x7E || byte == ' ' || byte == '"' || byte == '#' || byte == '<' ||
         byte == '>';
}

bool in_path_set(unsigned char byte) {
  return in_query_set(byte) || byte == '?' || byte == '^' || byte == '`' || byte == '{' ||
         byte == '}';
}

}  // namespace

bool is_ascii_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool in_encode_set(unsigned char byte, EncodeSet set) {
  switch (set) {
    case EncodeSet::c0_control:
      return byte < 0x20 || byte > 0x7E;
    case EncodeSet::fragment:
      return byte < 0x20 || byte > 0x7E || byte == ' ' || byte == '"' || byte == '<' ||
             byte == '>' || byte == '`';
    case EncodeSet::query:
      return in_query_set(byte);
    case EncodeSet::special_query:
      return in_query_set(byte) || byte == '\'';
    case EncodeSet::path:
      return in_path_set(byte);
    case EncodeSet::userinfo:
      // The range '[' to '^' covers '[', '\', ']' and '^'.
      return in_path_set(byte) || byte == '/' || byte == ':' || byte == ';' || byte == '=' ||
             byte == '@' || (byte >= '[' && byte <= '^') || byte == '|';
  }
  // Reached only for a value outside the enumerators, which is then encoded.
  return true;
}

void append_percent_encoded(std::string& out, unsigned char byte, EncodeSet set) {
  if (!in_encode_set(byte, set)) {
    out += static_cast<char>(byte);
    return;
  }
  out += '%';
  // High nibble first: 0xE9 becomes "%E9".
  out += HEX_DIGITS[byte >> 4];
  out += HEX_DIGITS[byte & 0x0F];
}

void append_percent_encoded(std::string& out, std::string_view bytes, EncodeSet set) {
  for (const char c : bytes) {
    append_percent_encoded(out, static_cast<unsigned char>(c), set);
  }
}

std::string percent_encode(std::string_view bytes, EncodeSet set) {
  std::string out;
  out.reserve(bytes.size());
  append_percent_encoded(out, bytes, set);
  return out;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so a '%' near the end, as in "a%4", is copied
    // unchanged.
    if (text[i] == '%' && i + 2 < text.size() && is_ascii_hex_digit(text[i + 1]) &&
        is_ascii_hex_digit(text[i + 2])) {
      // For "%4a": 4 * 16 + 10 = 0x4A, then i skips both digits.
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace ostrel::base::url_internal
