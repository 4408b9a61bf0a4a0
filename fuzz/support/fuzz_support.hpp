#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/process/unique_fd.hpp"

namespace ostrel::fuzz {

// The input as text, for readers that take text.
std::string_view as_text(const std::uint8_t* data, std::size_t size);

// Splits the input at its first `count - 1` NUL bytes; missing parts are empty. Seeds stay
// readable text with a NUL between their parts.
std::vector<std::string_view> split_parts(std::string_view input, std::size_t count);

// The read end of a real pipe that yields exactly `bytes` and then the end of the output.
// Invalid when the pipe cannot hold that many bytes at once.
base::UniqueFd pipe_holding(std::string_view bytes);

// A broken promise of the code under test: reported as a crash with the input that broke it.
[[noreturn]] void broken(const char* what);

inline void require(bool condition, const char* what) {
  if (!condition) broken(what);
}

}  // namespace ostrel::fuzz
