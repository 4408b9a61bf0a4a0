/*
 * Defines the bridge's error shape, the one-shot ReplySlot, and the PendingCalls table. A slot
 * keeps its callback until send runs it once; moving a slot empties the source, and destroying or
 * overwriting an unsent slot settles it as stopped. PendingCalls keys slots by request id under
 * one mutex and tracks which generations' outputs are open. Slots always leave the table by value,
 * so callers settle them after the lock is released.
 */
#include "app/agent_bridge/pending_calls.hpp"

#include <utility>

namespace ostrel::app {

BridgeError bridge_error(std::string_view message, std::string_view code) {
  BridgeError error = base::Json::object();
  error["message"] = message;
  error["code"] = code;
  return error;
}

// The moved-from slot is left empty, so its destructor settles nothing.
ReplySlot::ReplySlot(ReplySlot&& other) noexcept : receiver_(std::exchange(other.receiver_, {})) {}

ReplySlot& ReplySlot::operator=(ReplySlot&& other) noexcept {
  if (this != &other) {
    // The slot being overwritten is settled as stopped before it takes the other's callback.
    release_unanswered();
    receiver_ = std::exchange(other.receiver_, {});
  }
  return *this;
}

ReplySlot::~ReplySlot() { release_unanswered(); }

void ReplySlot::release_unanswered() noexcept {
  if (receiver_) send(tl::unexpected(bridge_error(BRIDGE_STOPPED, BRIDGE_AGENT_ERROR)));
}

void ReplySlot::send(BridgeReply reply) noexcept {
  if (!receiver_) return;
  // The callback is cleared before it runs, so a later send or the destructor finds the slot
  // empty, and only the first reply reaches the call.
  const BridgeCallback receiver = std::exchange(receiver_, {});
  receiver(std::move(reply));
}

void fail_stopped(std::vector<ReplySlot> slots) noexcept {
  for (ReplySlot& slot : slots) {
    slot.send(tl::unexpected(bridge_error(BRIDGE_STOPPED, BRIDGE_AGENT_ERROR)));
  }
}

PendingCalls::Registration PendingCalls::insert(std::uint64_t id, std::uint64_t generation,
                                                ReplySlot slot) {
  const std::lock_guard guard(lock_);
  // The refused slot is handed back rather than destroyed here, because destroying it would run
  // the call's continuation while the lock is held.
  if (!open_outputs_.contains(generation)) return {false, std::move(slot)};
  Registration registration{true, std::nullopt};
  if (const auto found = entries_.find(id); found != entries_.end()) {
    // A duplicate id replaces the older entry; the older slot goes back to the caller to be
    // settled.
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

std::size_t PendingCalls::size() const {
  const std::lock_guard guard(lock_);
  return entries_.size();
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
    // With current set, every entry is taken whatever its generation: close_output(3, true) also
    // takes generation 2's entries, while close_output(3, false) takes only generation 3's.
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
