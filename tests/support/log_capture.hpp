#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/sinks/base_sink.h>

namespace ostrel::testing {

struct LogRecord {
  spdlog::level::level_enum level;
  std::string target;
  std::string text;
  std::string file;
  int line;
};

// Collects every record written while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogRecord> records() const;
  // Texts of the records of one target, in order.
  std::vector<std::string> texts(const std::string& target) const;

 private:
  class Sink;
  std::shared_ptr<Sink> sink_;
};

}  // namespace ostrel::testing
