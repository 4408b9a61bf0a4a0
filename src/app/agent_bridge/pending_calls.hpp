#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <tl/expected.hpp>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/json/json.hpp"

namespace ostrel::app {

// The value every bridge operation fails with: {"code":"…","message":"…"}.
using BridgeError = base::Json;

inline constexpr std::string_view BRIDGE_UNAVAILABLE = "unavailable";
inline constexpr std::string_view BRIDGE_AGENT_ERROR = "agent_error";

inline constexpr std::string_view BRIDGE_MISSING =
    "The AI agent bridge is missing from this installation";
// Followed by the system error text.
inline constexpr std::string_view BRIDGE_START_FAILED = "Could not start the AI agent bridge: ";
inline constexpr std::string_view BRIDGE_NOT_RESPONDING =
    "The AI agent bridge is not responding; try again";
inline constexpr std::string_view BRIDGE_STOPPED = "The AI agent bridge stopped";

BridgeError bridge_error(std::string_view message, std::string_view code);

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

// Settles each call with "The AI agent bridge stopped".
void fail_stopped(std::vector<ReplySlot> slots) noexcept;

// The calls that wait for replies, by request id, shared by every companion of a run. Each
// entry remembers the generation of the companion its line was written to, and the table
// knows whose output is still read, so that no call waits on output that nobody reads.
//
// The table's lock is taken after any other lock of the bridge and is never held while a call
// is settled: slots handed back are to be sent to, or released, after every lock is let go,
// since settling runs the call's continuation.
class PendingCalls {
 public:
  struct Registration {
    bool registered = false;
    // The entry this one replaced, or the refused slot itself.
    std::optional<ReplySlot> left_over;
  };

  // Refused when the output of `generation` has already ended.
  Registration insert(std::uint64_t id, std::uint64_t generation, ReplySlot slot);
  std::optional<ReplySlot> take(std::uint64_t id);
  std::size_t size() const;

  // The output of companion `generation` is being read from now on.
  void open_output(std::uint64_t generation);
  bool output_open(std::uint64_t generation) const;
  // The output of companion `generation` has ended. Takes every entry when that companion is
  // the current one, and otherwise the entries whose lines went to it.
  std::vector<ReplySlot> close_output(std::uint64_t generation, bool current);

 private:
  struct Entry {
    std::uint64_t generation;
    ReplySlot slot;
  };

  mutable std::mutex lock_;
  std::unordered_map<std::uint64_t, Entry> entries_;
  std::unordered_set<std::uint64_t> open_outputs_;
};

}  // namespace ostrel::app
