/*
 * Splits the bytes of one descriptor into lines through a reusable buffer, where [start_, end_)
 * holds bytes read but not yet returned.
 */
#include "app/agent_bridge/line_reader.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/text/utf8.hpp"

namespace ostrel::app {

LineReader::LineReader(base::UniqueFd fd, std::size_t buffer_size)
    : fd_(std::move(fd)), buffer_(buffer_size) {}

// For example, with "ab\r\ncd" buffered, this returns "ab" and leaves "cd" in the buffer for the
// next call.
std::optional<std::string> LineReader::next_line() {
  if (!fd_) return std::nullopt;
  std::string line;
  while (true) {
    const char* begin = buffer_.data() + start_;
    const char* stop = buffer_.data() + end_;
    const char* newline = std::find(begin, stop, '\n');
    if (newline != stop) {
      line.append(begin, newline);
      start_ += static_cast<std::size_t>(newline - begin) + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      break;
    }
    line.append(begin, stop);
    // No newline is buffered, so the pending bytes join the line and the buffer refills from index
    // 0.
    start_ = end_ = 0;

    ssize_t count = 0;
    do {
      count = ::read(fd_.get(), buffer_.data(), buffer_.size());
    } while (count < 0 && errno == EINTR);
    // A read error, or end of input with nothing pending, ends the output; end of input after
    // partial bytes returns them as the last line.
    if (count < 0 || (count == 0 && line.empty())) return end();
    if (count == 0) break;
    end_ = static_cast<std::size_t>(count);
  }
  // A line that is not valid UTF-8 is dropped and ends the output.
  if (!base::is_valid_utf8(line)) return end();
  return line;
}

std::optional<std::string> LineReader::end() {
  fd_.reset();
  buffer_ = {};
  start_ = end_ = 0;
  return std::nullopt;
}

}  // namespace ostrel::app
