#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace ostrel::shell {

// An image in RGBA order, 4 bytes a pixel, rows top to bottom, no padding.
struct Icon {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Decodes an image file and scales it to size x size pixels. Absent when the file cannot be
// read or decoded, or size is 0.
std::optional<Icon> load_icon(const std::filesystem::path& path, std::uint32_t size);

}  // namespace ostrel::shell
