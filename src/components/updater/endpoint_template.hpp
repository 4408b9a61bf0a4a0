#pragma once

#include <string>
#include <tl/expected.hpp>

#include "base/url/url.hpp"
#include "components/updater/updater_settings.hpp"

namespace ostrel::components::updater {

// Control characters, DEL and '+' become %XX; everything else stays.
std::string percent_encode_version(const std::string& version);

// Fills "{{current_version}}", "{{target}}", "{{arch}}" and "{{bundle_type}}" in the
// endpoint's text, percent-encoded forms first, and parses the result.
tl::expected<base::Url, std::string> fill_endpoint(const base::Url& endpoint,
                                                   const std::string& running_version,
                                                   const Platform& platform);

}  // namespace ostrel::components::updater
