#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::shell {

// Events for the pages emitted off the main thread, in the order they were emitted. One task
// on the main thread hands over everything gathered until it runs, so a stream of events costs
// one wake-up of the main loop per batch instead of one per event.
class PageEventOutbox {
 public:
  using Event = std::pair<std::string, std::string>;  // name, payload as JSON text

  // True when the caller must post a task that calls take_all().
  bool add(std::string name, std::string payload) {
    const std::lock_guard lock(mutex_);
    events_.emplace_back(std::move(name), std::move(payload));
    return !std::exchange(scheduled_, true);
  }

  std::vector<Event> take_all() {
    const std::lock_guard lock(mutex_);
    scheduled_ = false;
    return std::exchange(events_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<Event> events_;
  bool scheduled_ = false;
};

}  // namespace ostrel::shell
