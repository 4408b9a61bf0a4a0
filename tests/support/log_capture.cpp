/*
 * Captures log records for tests. A `LogCapture` adds its own spdlog sink to base::log for as long
 * as it lives, and the sink appends each record to a vector. `records` and `texts` read a copy
 * taken under the sink's mutex.
 */
#include "support/log_capture.hpp"

#include "base/log/log.hpp"

namespace ostrel::testing {

class LogCapture::Sink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<LogRecord> snapshot() {
    // base_sink holds this same mutex while calling `sink_it_`, so the copy never sees a
    // half-appended vector.
    const std::lock_guard lock(mutex_);
    return records_;
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& message) override {
    records_.push_back(LogRecord{message.level, std::string(message.logger_name.begin(), message.logger_name.end()),
                                 std::string(message.payload.begin(), message.payload.end()),
                                 message.source.filename ? message.source.filename : "",
                                 message.source.line});
  }
  void flush_() override {}

 private:
  std::vector<LogRecord> records_;
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) { base::log::add_sink(sink_); }

LogCapture::~LogCapture() { base::log::remove_sink(sink_); }

std::vector<LogRecord> LogCapture::records() const { return sink_->snapshot(); }

std::vector<std::string> LogCapture::texts(const std::string& target) const {
  std::vector<std::string> out;
  for (const auto& record : sink_->snapshot()) {
    // The target is the logger's name; records keep their arrival order.
    if (record.target == target) out.push_back(record.text);
  }
  return out;
}

}  // namespace ostrel::testing
