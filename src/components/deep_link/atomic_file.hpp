#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace ostrel::components::deep_link {

// The whole file; no value when it does not exist. Errors are "path: system error".
tl::expected<std::optional<std::string>, std::string> read_file_if_present(
    const std::filesystem::path& path);

// Replaces the file in one step (a temporary file beside it, synced, then renamed), so a reader
// sees the old or the new content, never a part. A symbolic link is followed and its target
// replaced. The folder is created when missing.
tl::expected<void, std::string> write_file_atomically(const std::filesystem::path& path,
                                                      std::string_view content);

}  // namespace ostrel::components::deep_link
