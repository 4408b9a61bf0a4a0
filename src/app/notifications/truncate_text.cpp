/*
 * Trims Unicode white space from both ends of a UTF-8 text and caps its length in characters. A
 * text that is cut ends with ELLIPSIS. next_character decodes one sequence at a time and reports
 * its code point, byte length and whether it is malformed. truncate_text walks the text twice with
 * it: once to find the trimmed byte range, once to copy, where append turns each malformed
 * sequence into U+FFFD.
 */
#include "app/notifications/truncate_text.hpp"

#include <cstdint>

namespace ostrel::app {
namespace {

constexpr std::string_view REPLACEMENT_CHARACTER = "\uFFFD";

struct Character {
  char32_t value;
  std::size_t length;  // bytes it takes in the text
  bool malformed;
};

// The character at `pos`. A malformed sequence is its longest valid-looking start (at least
// one byte), as the Unicode Standard's U+FFFD substitution counts it.
Character next_character(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[pos + i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return {lead, 1, false};
  std::size_t length = 0;
  char32_t value = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    // E0 followed by a byte below A0 would be an overlong form of a smaller code point.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return {0xFFFD, 1, true};
  }
  for (std::size_t i = 1; i < length; ++i) {
    // A missing or out-of-range continuation ends the malformed sequence before byte i, so the
    // next call starts at that byte; C3 41 gives one U+FFFD of length 1, then A.
    if (pos + i >= text.size() || byte(i) < low || byte(i) > high) return {0xFFFD, i, true};
    value = (value << 6) | (byte(i) & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return {value, length, false};
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

void append(std::string& out, std::string_view text, const Character& c, std::size_t pos) {
  if (c.malformed) {
    out += REPLACEMENT_CHARACTER;
  } else {
    out += text.substr(pos, c.length);
  }
}

}  // namespace

std::string truncate_text(std::string_view text, std::size_t max_chars) {
  std::size_t begin = text.size();
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const Character c = next_character(text, pos);
    if (!is_white_space(c.value)) {
      if (begin == text.size()) begin = pos;
      // begin is the first non-space byte and end the byte after the last non-space character, so
      // for " ab " begin is 1 and end is 3.
      end = pos + c.length;
    }
    pos += c.length;
  }
  if (begin >= end) return {};
  const std::string_view trimmed = text.substr(begin, end - begin);

  // At most max_chars characters are copied; `cut` is where the first max_chars - 1 end.
  std::string kept;
  std::size_t cut = 0;
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < trimmed.size(); ++count) {
    // Reached only while a character remains past max_chars: with max_chars 3 and "abcd", cut is 2
    // after "ab", giving "ab" plus the ellipsis; with max_chars 1, cut is 0 and only the ellipsis
    // remains.
    if (count == max_chars) return max_chars == 0 ? std::string() : kept.erase(cut) += ELLIPSIS;
    if (count + 1 == max_chars) cut = kept.size();
    const Character c = next_character(trimmed, pos);
    append(kept, trimmed, c, pos);
    pos += c.length;
  }
  return kept;
}

}  // namespace ostrel::app
