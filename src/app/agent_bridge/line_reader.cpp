#include "app/agent_bridge/line_reader.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace ostrel::app {

LineReader::LineReader(base::UniqueFd fd, std::size_t buffer_size)
    : fd_(std::move(fd)), buffer_(buffer_size) {}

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
    start_ = end_ = 0;

    ssize_t count = 0;
    do {
      count = ::read(fd_.get(), buffer_.data(), buffer_.size());
    } while (count < 0 && errno == EINTR);
    if (count < 0 || (count == 0 && line.empty())) return end();
    if (count == 0) break;
    end_ = static_cast<std::size_t>(count);
  }
  if (!is_valid_utf8(line)) return end();
  return line;
}

std::optional<std::string> LineReader::end() {
  fd_.reset();
  buffer_ = {};
  start_ = end_ = 0;
  return std::nullopt;
}

bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    // The bounds of the second byte rule out overlong forms, surrogates and values past
    // U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (text.size() - i < length) return false;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (second < low || second > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if (next < 0x80 || next > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace ostrel::app
