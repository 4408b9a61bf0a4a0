#pragma once

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/process/unique_fd.hpp"

namespace ostrel::testing {

// Reads a child's output one line at a time. A child that stays silent past the limit fails
// the test instead of hanging it.
class ChildOutput {
 public:
  explicit ChildOutput(base::UniqueFd fd) : fd_(std::move(fd)) {}

  // The next line without its newline; absent at the end of the output.
  std::optional<std::string> next_line(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
      if (const auto end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) throw std::runtime_error("a child process stayed silent");
      pollfd ready{fd_.get(), POLLIN, 0};
      const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
      if (polled < 0 && errno == EINTR) continue;
      if (polled <= 0) continue;
      char chunk[4096];
      const ssize_t count = ::read(fd_.get(), chunk, sizeof chunk);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(count));
    }
  }

 private:
  base::UniqueFd fd_;
  std::string buffer_;
};

}  // namespace ostrel::testing
