#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace ostrel::shell {

// Identifies one listener; 0 is never issued.
using EventId = std::uint64_t;
// Receives the event's payload as JSON text.
using EventListener = std::function<void(const std::string& payload)>;

inline constexpr std::string_view INVALID_EVENT_NAME =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

// Event names are non-empty and use only ASCII letters and digits, '-', '/', ':' and '_'.
bool is_valid_event_name(std::string_view name);

// The program's own listeners of application events. Any thread may listen, unlisten and
// emit; listeners run on the emitting thread, outside the bus's lock, in the order they were
// added, so a listener may listen or unlisten itself.
class EventBus {
 public:
  EventId listen(std::string event, EventListener listener);
  void unlisten(EventId id);
  void emit(std::string_view event, const std::string& payload) const;

 private:
  struct Entry {
    std::string event;
    std::shared_ptr<EventListener> listener;
  };
  mutable std::mutex mutex_;
  EventId next_id_ = 1;
  std::map<EventId, Entry> listeners_;
};

}  // namespace ostrel::shell
