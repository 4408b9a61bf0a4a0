#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/process/unique_fd.hpp"

namespace ostrel::app {

// Reads the lines a companion writes: "\n" ends a line and takes a "\r" just before it along;
// the last line may end without "\n"; a line may be of any length.
class LineReader {
 public:
  LineReader(base::UniqueFd fd, std::size_t buffer_size);

  // The next line, or none once the output has ended, a read failed or a line was not valid
  // UTF-8. The descriptor and the buffer are released then.
  std::optional<std::string> next_line();

 private:
  std::optional<std::string> end();

  base::UniqueFd fd_;
  std::vector<char> buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
};

}  // namespace ostrel::app
