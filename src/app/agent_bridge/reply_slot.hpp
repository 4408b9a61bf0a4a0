#pragma once

#include <functional>
#include <tl/expected.hpp>

#include "base/json/json.hpp"

namespace ostrel::app {

// What a waiting call is settled with: success with a value, or failure with a value.
using BridgeReply = tl::expected<base::Json, base::Json>;

// Receives the one reply of a call, on the thread that settles it. It must not block and
// must not throw.
using BridgeCallback = std::function<void(BridgeReply reply)>;

// The sending half of a call's one-shot reply. Nothing waits on it: sending runs the call's
// continuation. A slot released without a reply settles the call with "The AI agent bridge
// stopped".
class ReplySlot {
 public:
  explicit ReplySlot(BridgeCallback receiver) noexcept : receiver_(std::move(receiver)) {}
  ReplySlot(ReplySlot&& other) noexcept;
  ReplySlot& operator=(ReplySlot&& other) noexcept;
  ReplySlot(const ReplySlot&) = delete;
  ReplySlot& operator=(const ReplySlot&) = delete;
  ~ReplySlot();

  // Only the first reply counts.
  void send(BridgeReply reply) noexcept;

 private:
  void release_unanswered() noexcept;

  BridgeCallback receiver_;
};

}  // namespace ostrel::app
