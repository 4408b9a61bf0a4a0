/*
 * Parses the deep-link entry of the component configuration from JSON into a DeepLinkConfig.
 * read_deep_link_config checks the nesting first, then checks each scheme with is_scheme and
 * copies it in order; the first bad scheme ends the parse, with its JSON text in the message.
 */
#include "components/deep_link/deep_link_config.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

namespace ostrel::components::deep_link {
namespace {

constexpr std::string_view NOT_AN_OBJECT =
    "the deep-link configuration must be an object with "
    "\"desktop\" holding an array \"schemes\"";
constexpr std::string_view NOT_A_SCHEME = "the deep-link scheme {} is not a valid URL scheme";

// A letter, then letters, digits, '+', '-' or '.'; only lower case, as URLs are compared after
// parsing.
bool is_scheme(std::string_view text) {
  const auto is_lower = [](char c) { return c >= 'a' && c <= 'z'; };
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  // An empty text, or one that starts with a digit, '+' or an upper-case letter, fails here: "2fa"
  // and "Myapp" are both refused.
  if (text.empty() || !is_lower(text.front())) return false;
  return std::all_of(text.begin(), text.end(), [&](char c) {
    return is_lower(c) || is_digit(c) || c == '+' || c == '-' || c == '.';
  });
}

}  // namespace

tl::expected<DeepLinkConfig, std::string> read_deep_link_config(const base::Json& entry) {
  if (!entry.is_object() || !entry.contains("desktop") || !entry["desktop"].is_object() ||
      !entry["desktop"].contains("schemes") || !entry["desktop"]["schemes"].is_array()) {
    return tl::unexpected(std::string(NOT_AN_OBJECT));
  }
  DeepLinkConfig config;
  for (const auto& scheme : entry["desktop"]["schemes"]) {
    // is_string is tested first, so get_ref is only reached for strings; duplicate schemes pass
    // and are kept.
    if (!scheme.is_string() || !is_scheme(scheme.get_ref<const std::string&>())) {
      return tl::unexpected(fmt::format(NOT_A_SCHEME, scheme.dump()));
    }
    config.schemes.push_back(scheme.get<std::string>());
  }
  return config;
}

}  // namespace ostrel::components::deep_link
