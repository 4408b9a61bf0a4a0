#include <idn2.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "base/url/host.hpp"
#include "base/url/url.hpp"
#include "base/text/utf8.hpp"

namespace ostrel::base {
namespace {

constexpr std::string_view INVALID_UTF8 = "domain is not valid UTF-8";
constexpr std::string_view INVALID_DOMAIN = "invalid domain";
constexpr std::string_view EMPTY_DOMAIN = "empty domain";
constexpr std::string_view FORBIDDEN_DOMAIN_CODE_POINT = "forbidden code point in domain";

// Full stops that name a label boundary before mapping: '.', U+3002, U+FF0E, U+FF61.
constexpr std::array<std::string_view, 4> LABEL_SEPARATORS = {".", "\xE3\x80\x82", "\xEF\xBC\x8E",
                                                              "\xEF\xBD\xA1"};

// STD3 rules stay off in both modes. Non-transitional checks bidi and joiners as well.
constexpr int NONTRANSITIONAL_FLAGS = IDN2_NONTRANSITIONAL;
constexpr int TRANSITIONAL_FLAGS = IDN2_TRANSITIONAL;

// ß, ς, ZERO WIDTH NON-JOINER and ZERO WIDTH JOINER: the only code points the two modes treat
// differently.
constexpr std::array<char32_t, 4> DEVIATION_CHARACTERS = {0xDF, 0x3C2, 0x200C, 0x200D};

struct CodePointRange {
  char32_t first;
  char32_t last;
};

// The blocks of right-to-left scripts, where the bidi rule applies.
constexpr std::array<CodePointRange, 5> RIGHT_TO_LEFT_BLOCKS = {{
    {0x0590, 0x08FF},
    {0xFB1D, 0xFDFF},
    {0xFE70, 0xFEFF},
    {0x10800, 0x10FFF},
    {0x1E800, 0x1EFFF},
}};

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  return out;
}

bool has_forbidden_domain_code_point(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    return url_internal::is_forbidden_domain_code_point(static_cast<unsigned char>(c));
  });
}

// Length of the separator starting at `at`, or 0.
std::size_t separator_at(std::string_view domain, std::size_t at) {
  for (const std::string_view separator : LABEL_SEPARATORS) {
    if (domain.substr(at, separator.size()) == separator) {
      return separator.size();
    }
  }
  return 0;
}

// Decodes UTF-8 that is known to be valid.
std::vector<char32_t> code_points(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    out.push_back(value);
    i += length;
  }
  return out;
}

// libidn2's non-transitional mode also refuses what IDNA2008 disallows, such as U+2603 and
// emoji, which URLs accept. Its transitional mode accepts them and skips the bidi and joiner
// checks, so it gives the same answer only for a label without deviation characters and without
// right-to-left characters.
bool transitional_mode_agrees(std::string_view label) {
  const std::vector<char32_t> points = code_points(label);
  return std::none_of(points.begin(), points.end(), [](char32_t point) {
    const bool deviation = std::find(DEVIATION_CHARACTERS.begin(), DEVIATION_CHARACTERS.end(),
                                     point) != DEVIATION_CHARACTERS.end();
    const bool right_to_left = std::any_of(
        RIGHT_TO_LEFT_BLOCKS.begin(), RIGHT_TO_LEFT_BLOCKS.end(),
        [point](CodePointRange block) { return point >= block.first && point <= block.last; });
    return deviation || right_to_left;
  });
}

int run_idn2(const std::string& label, int flags, std::string& result) {
  char* output = nullptr;
  const int rc = idn2_to_ascii_8z(label.c_str(), &output, flags);
  const std::unique_ptr<char, decltype(&idn2_free)> owned(output, &idn2_free);
  if (rc == IDN2_OK && output != nullptr) {
    result = output;
  }
  return rc;
}

tl::expected<std::string, std::string> label_to_ascii(std::string_view label) {
  const std::string lower = ascii_lower(label);
  const bool unicode = !is_ascii(label);
  if (!unicode && lower.rfind("xn--", 0) != 0) {
    return lower;
  }
  std::string result;
  int rc = run_idn2(lower, NONTRANSITIONAL_FLAGS, result);
  if (rc == IDN2_DISALLOWED && unicode && transitional_mode_agrees(lower)) {
    rc = run_idn2(lower, TRANSITIONAL_FLAGS, result);
  }
  if (rc != IDN2_OK) {
    return tl::unexpected(std::string(INVALID_DOMAIN));
  }
  return result;
}

// libidn2 refuses labels over 63 bytes and names over 255, limits URLs do not have, so it is
// given one label at a time and only labels that need it.
tl::expected<std::string, std::string> unicode_to_ascii(std::string_view domain) {
  std::string result;
  std::size_t start = 0;
  for (std::size_t at = 0; at <= domain.size();) {
    const std::size_t separator = at < domain.size() ? separator_at(domain, at) : 1;
    if (separator == 0) {
      ++at;
      continue;
    }
    auto label = label_to_ascii(domain.substr(start, at - start));
    if (!label) {
      return label;
    }
    result += *label;
    if (at < domain.size()) {
      result += '.';
    }
    at += separator;
    start = at;
  }
  return result;
}

}  // namespace

tl::expected<std::string, std::string> domain_to_ascii(std::string_view domain) {
  if (!is_valid_utf8(domain)) {
    return tl::unexpected(std::string(INVALID_UTF8));
  }
  // An ASCII forbidden code point survives mapping, and a NUL would cut libidn2's input short.
  if (has_forbidden_domain_code_point(domain)) {
    return tl::unexpected(std::string(FORBIDDEN_DOMAIN_CODE_POINT));
  }
  auto result = is_ascii(domain) ? tl::expected<std::string, std::string>(ascii_lower(domain))
                                 : unicode_to_ascii(domain);
  if (!result) {
    return result;
  }
  if (result->empty()) {
    return tl::unexpected(std::string(EMPTY_DOMAIN));
  }
  if (has_forbidden_domain_code_point(*result)) {
    return tl::unexpected(std::string(FORBIDDEN_DOMAIN_CODE_POINT));
  }
  return result;
}

}  // namespace ostrel::base
