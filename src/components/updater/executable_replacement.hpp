#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <tl/expected.hpp>

namespace ostrel::components::updater {

// Puts the new executable in place of the old one in one step: it is written beside it with
// mode 0755 and flushed, then renamed over it. A failure leaves the old executable untouched
// and no stray file behind.
tl::expected<void, std::string> replace_executable(const std::filesystem::path& executable,
                                                   std::span<const std::uint8_t> bytes);

}  // namespace ostrel::components::updater
