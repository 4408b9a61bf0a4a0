#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <tl/expected.hpp>

#include "base/process/unique_fd.hpp"

namespace ostrel::components::updater {

// Writes every byte; the error is the system's reason.
tl::expected<void, std::string> write_all(const base::UniqueFd& file,
                                          std::span<const std::uint8_t> bytes);

// Writes every byte, then flushes the file to the disk.
tl::expected<void, std::string> write_and_sync(const base::UniqueFd& file,
                                               std::span<const std::uint8_t> bytes);

// "what path: reason (os error N)" for the current errno.
std::string file_error(std::string_view what, const std::filesystem::path& path);

}  // namespace ostrel::components::updater
