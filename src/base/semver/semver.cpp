/*
 * Parses, orders and prints Semantic Versioning versions. parse_semver splits off build metadata
 * at the first '+', then the pre-release at the first '-' of what remains. It checks each
 * identifier list and reads the three core numbers into 64-bit values. compare_precedence orders
 * the core numbers, then pre-release presence and identifiers; operator<=> adds build identifiers
 * as the final tie-break, both through compare_identifier_lists.
 */
#include "base/semver/semver.hpp"

#include <algorithm>
#include <charconv>

namespace ostrel::base {
namespace {

constexpr std::string_view MISSING_CORE = "expected major.minor.patch";
constexpr std::string_view BAD_NUMBER = "a version number must be digits without a leading zero";
constexpr std::string_view NUMBER_TOO_LARGE =
    "a version number is larger than 18446744073709551615";
constexpr std::string_view EMPTY_IDENTIFIER = "an identifier is empty";
constexpr std::string_view BAD_IDENTIFIER_CHARACTER =
    "an identifier may hold only ASCII letters, digits and '-'";
constexpr std::string_view LEADING_ZERO_PRE_RELEASE =
    "a numeric pre-release identifier has a leading zero";

// Produces error text such as: invalid semantic version "1.2": expected major.minor.patch.
tl::unexpected<std::string> invalid(std::string_view text, std::string_view reason) {
  std::string message = "invalid semantic version \"";
  message.append(text).append("\": ").append(reason);
  return tl::unexpected(std::move(message));
}

bool is_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier_character(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
}

// Splits on every dot and keeps empty parts, so "" gives one empty part and "a..b" gives three;
// the checks then reject them.
std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, dot - start));
    start = dot + 1;
  }
}

// Why the identifiers are not valid; empty when they are.
std::string_view check_identifiers(const std::vector<std::string_view>& identifiers,
                                   bool numeric_without_leading_zero) {
  for (const std::string_view identifier : identifiers) {
    if (identifier.empty()) return EMPTY_IDENTIFIER;
    if (!std::all_of(identifier.begin(), identifier.end(), is_identifier_character)) {
      return BAD_IDENTIFIER_CHARACTER;
    }
    // Leading zeros are refused only for pre-release identifiers. "0" itself passes, and build
    // identifiers such as "007" are allowed.
    if (numeric_without_leading_zero && is_digits(identifier) && identifier.size() > 1 &&
        identifier.front() == '0') {
      return LEADING_ZERO_PRE_RELEASE;
    }
  }
  return {};
}

// Copies into owning strings, since the views point into the caller's text.
std::vector<std::string> to_strings(const std::vector<std::string_view>& parts) {
  return {parts.begin(), parts.end()};
}

// Digit strings of any length, compared by value.
std::strong_ordering compare_numeric(std::string_view a, std::string_view b) {
  // The min turns npos for an all-zero string into its size, so "000" strips to empty. After
  // stripping, a longer string is the larger number and equal lengths compare digit by digit; for
  // example, "10" beats "9" by length.
  a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
  b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
  if (a.size() != b.size()) return a.size() <=> b.size();
  return a.compare(b) <=> 0;
}

// Numeric identifiers sort below alphanumeric ones; a list that is a prefix of the other
// sorts first.
std::strong_ordering compare_identifier_lists(const std::vector<std::string>& a,
                                              const std::vector<std::string>& b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const bool a_numeric = is_digits(a[i]);
    const bool b_numeric = is_digits(b[i]);
    std::strong_ordering order = std::strong_ordering::equal;
    if (a_numeric && b_numeric) {
      order = compare_numeric(a[i], b[i]);
      // Build identifiers may differ only in leading zeros; the text keeps the order total.
      if (order == 0) order = a[i].compare(b[i]) <=> 0;
    } else if (a_numeric != b_numeric) {
      order = a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
    } else {
      order = a[i].compare(b[i]) <=> 0;
    }
    if (order != 0) return order;
  }
  // When all shared identifiers are equal, the shorter list ranks first, so alpha < alpha.1.
  return a.size() <=> b.size();
}

}  // namespace

tl::expected<SemVer, std::string> parse_semver(std::string_view text) {
  std::string_view rest = text;
  std::vector<std::string_view> build;
  // Build metadata is cut off first because it may itself hold '-', as in 1.0.0+build-1. The first
  // '-' left then starts the pre-release, whose identifiers may hold more dashes: 1.0.0-rc-1 gives
  // "rc-1".
  if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
    build = split_dots(rest.substr(plus + 1));
    rest = rest.substr(0, plus);
    if (const std::string_view reason = check_identifiers(build, false); !reason.empty()) {
      return invalid(text, reason);
    }
  }
  std::vector<std::string_view> pre_release;
  if (const std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
    pre_release = split_dots(rest.substr(dash + 1));
    rest = rest.substr(0, dash);
    if (const std::string_view reason = check_identifiers(pre_release, true); !reason.empty()) {
      return invalid(text, reason);
    }
  }

  const std::vector<std::string_view> core = split_dots(rest);
  if (core.size() != 3) return invalid(text, MISSING_CORE);
  std::uint64_t numbers[3] = {};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string_view part = core[i];
    // An empty part, as in "1..2", fails is_digits and is reported as a bad number.
    if (!is_digits(part) || (part.size() > 1 && part.front() == '0')) {
      return invalid(text, BAD_NUMBER);
    }
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), numbers[i]);
    // from_chars reports result_out_of_range for digits beyond the 64-bit range.
    if (error != std::errc{}) return invalid(text, NUMBER_TOO_LARGE);
  }
  return SemVer{numbers[0], numbers[1], numbers[2], to_strings(pre_release), to_strings(build)};
}

std::strong_ordering compare_precedence(const SemVer& a, const SemVer& b) {
  if (const auto order = a.major <=> b.major; order != 0) return order;
  if (const auto order = a.minor <=> b.minor; order != 0) return order;
  if (const auto order = a.patch <=> b.patch; order != 0) return order;
  // A version without pre-release identifiers ranks above any pre-release of it.
  if (a.pre_release.empty() != b.pre_release.empty()) {
    return a.pre_release.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  return compare_identifier_lists(a.pre_release, b.pre_release);
}

// Versions that differ only in build metadata, e.g. 1.0.0+a and 1.0.0+b, have equal precedence but
// are still ordered here.
std::strong_ordering operator<=>(const SemVer& a, const SemVer& b) {
  if (const auto order = compare_precedence(a, b); order != 0) return order;
  return compare_identifier_lists(a.build, b.build);
}

std::string SemVer::to_string() const {
  std::string text =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  // Each list starts with its lead character and joins the rest with dots. An empty list adds
  // nothing, so 1.2.3 with pre-release [rc, 1] prints 1.2.3-rc.1.
  const auto append_list = [&text](char lead, const std::vector<std::string>& identifiers) {
    for (std::size_t i = 0; i < identifiers.size(); ++i) {
      text += i == 0 ? lead : '.';
      text += identifiers[i];
    }
  };
  append_list('-', pre_release);
  append_list('+', build);
  return text;
}

}  // namespace ostrel::base
