#pragma once

#include <filesystem>
#include <string>
#include <tl/expected.hpp>

namespace ostrel::components::updater {

// Mode of a new executable.
inline constexpr unsigned EXECUTABLE_MODE = 0755;

// Whether this user can put a new executable in place of this one: it must be a regular file
// (not a link, a folder or a device) in a folder this user may create files in and rename
// over. The kernel judges with the effective ids, so root is refused only where root is
// refused too, as on a read-only mount. The error says why not.
tl::expected<void, std::string> check_replaceable(const std::filesystem::path& executable);

}  // namespace ostrel::components::updater
