/*
 * Gives each InvokeReply a shared, mutex-guarded slot holding the sink, so copies on any thread
 * race to answer and only the first take() gets the sink.
 */
#include "shell/invoke.hpp"

#include <mutex>
#include <utility>

namespace ostrel::shell {

struct InvokeReply::Slot {
  std::mutex mutex;
  Sink sink;

  // The first answer takes the sink; later ones find it empty.
  Sink take() {
    const std::lock_guard lock(mutex);
    return std::exchange(sink, nullptr);
  }

  ~Slot() {
    // Runs when the last copy releases the slot; a sink still present here means no copy ever
    // answered.
    if (sink) sink(false, base::Json(std::string(INVOKE_DROPPED)));
  }
};

InvokeReply::InvokeReply(Sink sink) : slot_(std::make_shared<Slot>()) {
  slot_->sink = std::move(sink);
}

void InvokeReply::resolve(base::Json value) const {
  if (!slot_) return;
  if (Sink sink = slot_->take()) sink(true, std::move(value));
}

void InvokeReply::reject(base::Json value) const {
  if (!slot_) return;
  if (Sink sink = slot_->take()) sink(false, std::move(value));
}

bool InvokeReply::answered() const {
  if (!slot_) return true;
  const std::lock_guard lock(slot_->mutex);
  return !slot_->sink;
}

}  // namespace ostrel::shell
