/*
 * Holds the one continuation of a waiting call and runs it at most once. A move leaves the source
 * empty. A slot that is overwritten or destroyed while it still holds a continuation settles the
 * call with the bridge-stopped error.
 */
#include "app/agent_bridge/reply_slot.hpp"

#include <utility>

#include "app/agent_bridge/bridge_error.hpp"

namespace ostrel::app {

ReplySlot::ReplySlot(ReplySlot&& other) noexcept : receiver_(std::exchange(other.receiver_, {})) {}

ReplySlot& ReplySlot::operator=(ReplySlot&& other) noexcept {
  if (this != &other) {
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
  // The slot is emptied before the receiver runs, so a send from inside the receiver finds nothing
  // and returns.
  const BridgeCallback receiver = std::exchange(receiver_, {});
  receiver(std::move(reply));
}

}  // namespace ostrel::app
