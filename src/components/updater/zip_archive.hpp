#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace ostrel::components::updater {

// True when the entry name stays inside the folder it is unpacked to: relative, no ".."
// part and no drive, whichever of '/' and '\' separates its parts.
bool is_contained_entry_name(std::string_view name);

// Unpacks every entry of the ZIP archive into the folder. Only folders and regular files are
// made, never over an existing file; an entry that would leave the folder fails the whole
// unpacking.
tl::expected<void, std::string> unpack_zip(const std::filesystem::path& folder,
                                           std::span<const std::uint8_t> archive);

}  // namespace ostrel::components::updater
