#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "base/win32/unique_handle.hpp"

namespace ostrel::testing {

// Reads a child's output pipe on a thread of its own, so a test can wait for a line with a
// deadline instead of hanging on a child that says nothing.
class OutputLines {
 public:
  explicit OutputLines(base::win32::UniqueHandle pipe);
  ~OutputLines();
  OutputLines(const OutputLines&) = delete;
  OutputLines& operator=(const OutputLines&) = delete;

  // The next line without its "\n" (and "\r"), or nothing when the output ended or `limit`
  // passed first.
  std::optional<std::string> next(std::chrono::milliseconds limit = std::chrono::seconds(30));
  // Everything after the lines taken so far, once the output has ended.
  std::string rest();

 private:
  void read();

  base::win32::UniqueHandle pipe_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string pending_;
  bool ended_ = false;
  std::atomic<unsigned long> reader_id_{0};
  std::thread reader_;
};

// Everything a pipe carries until its writer closes it.
std::string read_all(const base::win32::UniqueHandle& pipe);

}  // namespace ostrel::testing
