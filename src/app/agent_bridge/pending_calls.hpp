#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/agent_bridge/reply_slot.hpp"

namespace ostrel::app {

// The calls that wait for replies, by request id, behind the pending-call lock. Each entry
// remembers the generation of the process its line was written to, and the table knows whose
// output is still read, so that no call waits on output that nobody reads any more.
//
// Slots handed back by these operations are to be released, or sent to, after every lock is
// let go: settling a call runs its continuation.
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

  // The output of process `generation` is being read from now on.
  void open_output(std::uint64_t generation);
  bool output_open(std::uint64_t generation) const;
  // The output of process `generation` has ended. Takes every entry when that process is the
  // current one, and otherwise the entries whose lines went to it.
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
