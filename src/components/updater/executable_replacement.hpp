#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <tl/expected.hpp>

#include "components/updater/updater_settings.hpp"

namespace ostrel::components::updater {

// Whether this user can put a new executable in place of this one: it must be a regular file
// (not a link, a folder or a device) in a folder this user may create files in and rename
// over. The kernel judges with the effective ids, so root is refused only where root is
// refused too, as on a read-only mount. The error says why not.
tl::expected<void, std::string> check_replaceable(const std::filesystem::path& executable);

// Puts the new executable in place of the running one: written beside it with mode 0755 and
// flushed before the hook runs, so a failure up to that point stops nothing and leaves the old
// one untouched; then renamed over it in one step.
tl::expected<void, std::string> replace_executable(const std::filesystem::path& executable,
                                                   std::span<const std::uint8_t> bytes,
                                                   const BeforeExitHook& before_exit);

}  // namespace ostrel::components::updater
