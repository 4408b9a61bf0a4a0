/*
 * Keeps the six special schemes and their default ports in a fixed table; both lookups search it
 * linearly for an exact name match.
 */
#include "base/url/special_schemes.hpp"

#include <array>

namespace ostrel::base::url_internal {
namespace {

struct SpecialScheme {
  std::string_view name;
  std::optional<std::uint16_t> port;
};

constexpr std::array<SpecialScheme, 6> SPECIAL_SCHEMES = {{
    {"ftp", 21},
    {"file", std::nullopt},
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
}};

const SpecialScheme* find_special(std::string_view scheme) {
  for (const auto& special : SPECIAL_SCHEMES) {
    if (special.name == scheme) {
      return &special;
    }
  }
  return nullptr;
}

}  // namespace

bool is_special_scheme(std::string_view scheme) { return find_special(scheme) != nullptr; }

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  const SpecialScheme* special = find_special(scheme);
  // An unknown scheme and "file" both give no port.
  return special != nullptr ? special->port : std::nullopt;
}

}  // namespace ostrel::base::url_internal
