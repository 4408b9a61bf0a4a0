/*
 * Checks event names and keeps the program's listener registry. Listeners sit in a map ordered by
 * increasing id, each in a shared_ptr, so emit copies the matching ones out under the lock and
 * calls them after releasing it.
 */
#include "shell/events.hpp"

#include <algorithm>
#include <vector>

namespace ostrel::shell {

bool is_valid_event_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    // ASCII ranges only: "app:ready" passes, while "app ready" fails on the space.
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    return letter || digit || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

EventId EventBus::listen(std::string event, EventListener listener) {
  const std::lock_guard lock(mutex_);
  // Ids start at 1 and only grow, so an unlistened id is not handed out again.
  const EventId id = next_id_++;
  listeners_.emplace(id,
                     Entry{std::move(event), std::make_shared<EventListener>(std::move(listener))});
  return id;
}

void EventBus::unlisten(EventId id) {
  const std::lock_guard lock(mutex_);
  listeners_.erase(id);
}

void EventBus::emit(std::string_view event, const std::string& payload) const {
  std::vector<std::shared_ptr<EventListener>> matching;
  {
    const std::lock_guard lock(mutex_);
    for (const auto& [id, entry] : listeners_) {
      if (entry.event == event) matching.push_back(entry.listener);
    }
  }
  // The shared_ptr copies keep each listener alive even if it is unlistened while this loop runs.
  for (const auto& listener : matching) (*listener)(payload);
}

}  // namespace ostrel::shell
