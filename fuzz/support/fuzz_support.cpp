/*
 * Helpers shared by the fuzz targets. They view the input bytes as text and split them into
 * NUL-separated parts. They also load bytes into a real pipe, so a reader sees them followed by
 * the end of output. When a checked promise fails, they abort with a message.
 */
#include "support/fuzz_support.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace ostrel::fuzz {

std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Only the first count - 1 NULs split; later NULs stay in the last part. With count 3,
// "a\0b\0c\0d" gives "a", "b" and "c\0d", and "a" alone is padded by resize to "a", "", "".
std::vector<std::string_view> split_parts(std::string_view input, std::size_t count) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    const std::size_t separator = input.find('\0');
    if (separator == std::string_view::npos) break;
    parts.push_back(input.substr(0, separator));
    input.remove_prefix(separator + 1);
  }
  parts.push_back(input);
  parts.resize(count);
  return parts;
}

base::UniqueFd pipe_holding(std::string_view bytes) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return {};
  base::UniqueFd read_end(ends[0]);
  // Only the read end leaves this function; the write end stays local to it.
  const base::UniqueFd write_end(ends[1]);
  // Everything is written before the reader starts, so the pipe must hold it all.
  if (!bytes.empty() &&
      ::fcntl(write_end.get(), F_SETPIPE_SZ, static_cast<int>(bytes.size())) < 0) {
    // A pipe that cannot be grown to the input's size gives an invalid descriptor, which callers
    // check before reading.
    return {};
  }
  while (!bytes.empty()) {
    const ssize_t written = ::write(write_end.get(), bytes.data(), bytes.size());
    // A short write only advances the view; zero or an error gives up instead of looping forever.
    if (written <= 0) return {};
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return read_end;
}

void broken(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace ostrel::fuzz
