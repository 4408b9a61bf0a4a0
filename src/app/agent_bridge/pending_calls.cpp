#include "app/agent_bridge/pending_calls.hpp"

namespace ostrel::app {

PendingCalls::Registration PendingCalls::insert(std::uint64_t id, std::uint64_t generation,
                                                ReplySlot slot) {
  const std::lock_guard guard(lock_);
  if (!open_outputs_.contains(generation)) return {false, std::move(slot)};
  Registration registration{true, std::nullopt};
  if (const auto found = entries_.find(id); found != entries_.end()) {
    registration.left_over = std::move(found->second.slot);
    entries_.erase(found);
  }
  entries_.emplace(id, Entry{generation, std::move(slot)});
  return registration;
}

std::optional<ReplySlot> PendingCalls::take(std::uint64_t id) {
  const std::lock_guard guard(lock_);
  const auto found = entries_.find(id);
  if (found == entries_.end()) return std::nullopt;
  std::optional<ReplySlot> slot(std::move(found->second.slot));
  entries_.erase(found);
  return slot;
}

void PendingCalls::open_output(std::uint64_t generation) {
  const std::lock_guard guard(lock_);
  open_outputs_.insert(generation);
}

bool PendingCalls::output_open(std::uint64_t generation) const {
  const std::lock_guard guard(lock_);
  return open_outputs_.contains(generation);
}

std::vector<ReplySlot> PendingCalls::close_output(std::uint64_t generation, bool current) {
  const std::lock_guard guard(lock_);
  open_outputs_.erase(generation);
  std::vector<ReplySlot> taken;
  for (auto entry = entries_.begin(); entry != entries_.end();) {
    if (current || entry->second.generation == generation) {
      taken.push_back(std::move(entry->second.slot));
      entry = entries_.erase(entry);
    } else {
      ++entry;
    }
  }
  return taken;
}

}  // namespace ostrel::app
