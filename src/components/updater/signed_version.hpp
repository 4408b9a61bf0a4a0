#pragma once

#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace ostrel::components::updater {

// Every tab-separated field of the trusted comment that begins "version:" must name the
// release version: equal as semantic versions (leading "v" removed) when both parse, else the
// same text. A comment without such a field passes.
tl::expected<void, std::string> check_signed_version(std::string_view trusted_comment,
                                                     std::string_view release_version);

}  // namespace ostrel::components::updater
