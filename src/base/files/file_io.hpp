#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "base/process/unique_fd.hpp"

namespace ostrel::base {

// Writes every byte, going on after interruptions; the error is the system's reason.
tl::expected<void, std::string> write_all(const UniqueFd& file,
                                          std::span<const std::uint8_t> bytes);

// The whole file; no value when it does not exist. The error is "path: reason".
tl::expected<std::optional<std::string>, std::string> read_file_if_present(
    const std::filesystem::path& path);

// "what path: reason".
std::string file_error(std::string_view what, const std::filesystem::path& path,
                       std::string_view reason);
// The same with the current errno's reason, "... (os error N)".
std::string file_error(std::string_view what, const std::filesystem::path& path);

// The bytes of a text, for the writers above.
std::span<const std::uint8_t> bytes_of(std::string_view text);

// The folder the file is in; "." for a bare name.
std::filesystem::path folder_of(const std::filesystem::path& file);

}  // namespace ostrel::base
