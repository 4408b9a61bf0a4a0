#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/json.hpp"
#include "base/process/child_process.hpp"
#include "base/process/pipe_write.hpp"
#include "integration/support/child_output.hpp"
#include "support/scratch_folder.hpp"

namespace ostrel::testing {

// The test notification daemon (tests/fixtures/notification_daemon.py) on a bus, owning
// org.freedesktop.Notifications. Every Notify call it answered is in records(), in order,
// by the time the call has returned. Stopped when it goes.
class NotificationDaemon {
 public:
  explicit NotificationDaemon(const std::string& bus_address) {
    auto daemon = base::ChildProcess::spawn(
        {"/usr/bin/python3",
         {OSTREL_SOURCE_DIR "/tests/fixtures/notification_daemon.py", "--address", bus_address,
          "--record", (folder_ / "record.jsonl").string(), "--control"},
         {},
         {}});
    if (!daemon)
      throw std::runtime_error("the notification daemon did not start: " + daemon.error());
    daemon_.emplace(std::move(*daemon));
    control_ = daemon_->take_stdin();
    answers_.emplace(daemon_->take_stdout());
    try {
      expect_line("ready");
    } catch (...) {
      stop();
      throw;
    }
  }

  ~NotificationDaemon() { stop(); }

  NotificationDaemon(const NotificationDaemon&) = delete;
  NotificationDaemon& operator=(const NotificationDaemon&) = delete;

  // "fail MESSAGE", "succeed", "markup on" or "markup off"; in effect once this returns.
  void command(std::string_view line) {
    if (!base::write_all_within(control_, std::string(line) + "\n", LIMIT)) {
      throw std::runtime_error("the notification daemon took no command");
    }
    expect_line("ok");
  }

  // One JSON object per Notify call: app_name, summary, body, hints, ...
  std::vector<base::Json> records() const {
    std::vector<base::Json> out;
    const std::string text = read_file(folder_ / "record.jsonl");
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      out.push_back(base::Json::parse(text.substr(start, end - start)));
    }
    return out;
  }

 private:
  static constexpr std::chrono::seconds LIMIT{20};

  void stop() {
    control_.reset();
    (void)daemon_->kill();
    (void)daemon_->wait();
  }

  void expect_line(std::string_view expected) {
    if (answers_->next_line(LIMIT) != expected) {
      throw std::runtime_error("the notification daemon did not answer " + std::string(expected));
    }
  }

  ScratchFolder folder_;
  std::optional<base::ChildProcess> daemon_;
  base::UniqueFd control_;
  std::optional<ChildOutput> answers_;
};

}  // namespace ostrel::testing
