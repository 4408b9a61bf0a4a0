#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/process/unique_fd.hpp"

namespace ostrel::app {

// Why a companion's output is no longer read.
enum class OutputEnd {
  // The output ended; only this one means the companion closed it.
  ended,
  read_failed,
  not_utf8,
  // A line grew past the reader's limit before its end; it is not kept.
  line_too_long,
};

// Reads the lines a companion writes: "\n" ends a line and takes a "\r" just before it along;
// the last line may end without "\n"; a line longer than `max_line` bytes ends the output.
// A line of more than 1 MiB is given room for `max_line` bytes at once.
class LineReader {
 public:
  LineReader(base::UniqueFd fd, std::size_t buffer_size, std::size_t max_line);

  // The next line, or none once the output has ended, a read failed, a line was not valid
  // UTF-8 or too long. The descriptor and the buffer are released then.
  std::optional<std::string> next_line();

  // Set once next_line has given none.
  std::optional<OutputEnd> end_reason() const noexcept { return end_reason_; }
  // How much of the last line had been read when it was given up as too long.
  std::size_t dropped_line_bytes() const noexcept { return dropped_line_bytes_; }

 private:
  std::optional<std::string> end(OutputEnd reason);
  void append(std::string& line, const char* begin, const char* stop) const;

  base::UniqueFd fd_;
  std::vector<char> buffer_;
  std::size_t max_line_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  std::optional<OutputEnd> end_reason_;
  std::size_t dropped_line_bytes_ = 0;
};

}  // namespace ostrel::app
