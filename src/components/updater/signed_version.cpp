/*
 * Compares a signature's trusted comment with a release version. Each tab-separated field with the
 * "version:" prefix is checked in turn through names_version.
 */
#include "components/updater/signed_version.hpp"

#include <fmt/format.h>

#include "components/updater/release_feed.hpp"

namespace ostrel::components::updater {
namespace {

constexpr std::string_view VERSION_FIELD = "version:";
constexpr std::string_view OTHER_VERSION = "the signature is for version {} but the release is {}";

bool names_version(std::string_view signed_version, std::string_view release_version) {
  const auto signed_semver = parse_release_version(signed_version);
  const auto release_semver = parse_release_version(release_version);
  // "v1.2.0" and "1.2.0" are equal as semantic versions. When either side fails to parse, the raw
  // texts must match exactly.
  if (signed_semver && release_semver) return *signed_semver == *release_semver;
  return signed_version == release_version;
}

}  // namespace

tl::expected<void, std::string> check_signed_version(std::string_view trusted_comment,
                                                     std::string_view release_version) {
  while (true) {
    const auto tab = trusted_comment.find('\t');
    const std::string_view field = trusted_comment.substr(0, tab);
    // The prefix match is case-sensitive, and the text after the colon is not trimmed.
    if (field.starts_with(VERSION_FIELD)) {
      const std::string_view signed_version = field.substr(VERSION_FIELD.size());
      if (!names_version(signed_version, release_version)) {
        return tl::unexpected(fmt::format(OTHER_VERSION, signed_version, release_version));
      }
    }
    // The function returns success only after the last field. A mismatch returns at once, leaving
    // later fields unchecked.
    if (tab == std::string_view::npos) return {};
    trusted_comment.remove_prefix(tab + 1);
  }
}

}  // namespace ostrel::components::updater
