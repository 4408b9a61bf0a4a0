/*
 * to_wide decodes UTF-8 byte by byte, tracking how many continuation bytes remain and the range
 * the next one may take, and writes code points above 0xFFFF as surrogate pairs. to_utf8 joins
 * valid surrogate pairs and encodes each code point in one to four bytes. The path helpers convert
 * through these two functions.
 */
#include "base/win32/wide_text.hpp"

#include <cstdint>

namespace ostrel::base::win32 {
namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

void append_utf16(std::wstring& out, char32_t code) {
  if (code < 0x10000) {
    out += static_cast<wchar_t>(code);
    return;
  }
  code -= 0x10000;
  // For U+1F600: 0x1F600 - 0x10000 = 0xF600, high unit 0xD800 + 0x3D = 0xD83D, low unit 0xDC00 +
  // 0x200 = 0xDE00.
  out += static_cast<wchar_t>(0xD800 + (code >> 10));
  out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
}

void append_utf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool is_high_surrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::wstring to_wide(std::string_view utf8) {
  std::wstring out;
  out.reserve(utf8.size());
  std::size_t needed = 0;
  char32_t code = 0;
  // Limits for the next continuation byte. Only the lead byte narrows them, and they reset after
  // each continuation.
  std::uint8_t lower = 0x80;
  std::uint8_t upper = 0xBF;
  for (std::size_t index = 0; index < utf8.size(); ++index) {
    const auto byte = static_cast<std::uint8_t>(utf8[index]);
    if (needed == 0) {
      if (byte <= 0x7F) {
        out += static_cast<wchar_t>(byte);
      } else if (byte >= 0xC2 && byte <= 0xDF) {
        needed = 1;
        code = byte & 0x1F;
      } else if (byte >= 0xE0 && byte <= 0xEF) {
        // E0 needs A0 or above to avoid overlong forms, ED stops at 9F to avoid surrogates, F0
        // needs 90 or above, and F4 stops at 8F to stay within 0x10FFFF.
        if (byte == 0xE0) lower = 0xA0;
        if (byte == 0xED) upper = 0x9F;
        needed = 2;
        code = byte & 0x0F;
      } else if (byte >= 0xF0 && byte <= 0xF4) {
        if (byte == 0xF0) lower = 0x90;
        if (byte == 0xF4) upper = 0x8F;
        needed = 3;
        code = byte & 0x07;
      } else {
        out += static_cast<wchar_t>(REPLACEMENT_CHARACTER);
      }
      continue;
    }
    if (byte < lower || byte > upper) {
      // The byte that broke the sequence starts the next one.
      needed = 0;
      lower = 0x80;
      upper = 0xBF;
      out += static_cast<wchar_t>(REPLACEMENT_CHARACTER);
      // needed was non-zero, so index is at least 1 and cannot wrap; the loop's increment returns
      // to this byte.
      --index;
      continue;
    }
    lower = 0x80;
    upper = 0xBF;
    code = (code << 6) | (byte & 0x3F);
    if (--needed == 0) append_utf16(out, code);
  }
  // A sequence cut off by the end of the input, such as "\xE2\x82", gives one U+FFFD.
  if (needed != 0) out += static_cast<wchar_t>(REPLACEMENT_CHARACTER);
  return out;
}

std::string to_utf8(std::wstring_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t index = 0; index < utf16.size(); ++index) {
    const wchar_t unit = utf16[index];
    if (is_high_surrogate(unit) && index + 1 < utf16.size() && is_low_surrogate(utf16[index + 1])) {
      const char32_t high = unit - 0xD800;
      const char32_t low = utf16[++index] - 0xDC00;
      // 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10 | 0x200) = 0x1F600.
      append_utf8(out, 0x10000 + ((high << 10) | low));
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      append_utf8(out, REPLACEMENT_CHARACTER);
    } else {
      append_utf8(out, static_cast<char32_t>(unit));
    }
  }
  return out;
}

std::filesystem::path path_from_utf8(std::string_view utf8) {
  return std::filesystem::path(to_wide(utf8));
}

// On Windows path.native() is a wide string, so it converts directly.
std::string path_to_utf8(const std::filesystem::path& path) { return to_utf8(path.native()); }

}  // namespace ostrel::base::win32
