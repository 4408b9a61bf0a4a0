#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

namespace ostrel::base {

// A Semantic Versioning 2.0.0 version. The core numbers must fit in 64 bits; numeric
// pre-release identifiers may be of any length.
struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;
  std::vector<std::string> build;

  std::string to_string() const;

  // A total order: precedence first, then build metadata as the last tie-break, so two
  // versions are equal only when they are written the same.
  friend std::strong_ordering operator<=>(const SemVer& a, const SemVer& b);
  friend bool operator==(const SemVer& a, const SemVer& b) = default;
};

// The strict grammar: no leading zeros in numeric identifiers, no empty identifiers, no
// surrounding white space and no "v" prefix. The error names what is wrong.
tl::expected<SemVer, std::string> parse_semver(std::string_view text);

// Precedence as Semantic Versioning defines it: build metadata is ignored.
std::strong_ordering compare_precedence(const SemVer& a, const SemVer& b);

}  // namespace ostrel::base
