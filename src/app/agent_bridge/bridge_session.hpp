#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "app/agent_bridge/bridge_host.hpp"
#include "app/agent_bridge/bridge_lines.hpp"
#include "app/agent_bridge/pending_calls.hpp"
#include "base/process/child_process.hpp"
#include "base/process/unique_fd.hpp"

namespace ostrel::app {

// How long a stopped companion may take to end by itself once its input is closed.
inline constexpr std::chrono::milliseconds BRIDGE_STOP_GRACE = std::chrono::seconds(3);
// The sleep between two exit queries while stopping.
inline constexpr std::chrono::milliseconds BRIDGE_STOP_POLL_INTERVAL =
    std::chrono::milliseconds(50);
// A companion that takes no byte of a request line for this long counts as not responding, so
// a request write never holds the bridge lock without end. A slow reader that keeps taking
// bytes gets the whole line.
inline constexpr std::chrono::milliseconds BRIDGE_WRITE_LIMIT = std::chrono::seconds(10);

// The record of one running companion: the child, the write end of its input, the calls
// written to it, and its two reader threads, which hold it until its outputs end. Shared by the
// bridge, which writes to it while it is current, and by those readers, which stop it once its
// output can no longer be heard.
//
// Its input lock is held for a write, its process lock for an exit query or a stop; neither is
// held while the other is taken, and the pending-call lock is taken only inside PendingCalls.
class BridgeRunning : public std::enable_shared_from_this<BridgeRunning> {
 public:
  // What became of a call handed to send. The slots in it are settled by the caller once every
  // lock is let go, since settling runs the call's continuation.
  struct Sent {
    // The line could not be written: the write's error text.
    std::optional<std::string> write_error;
    // This call's slot, when its line was not written and no reply took it first.
    std::optional<ReplySlot> not_written;
    // An entry under the same id that this call replaced, or this call's slot when the
    // companion's output had already ended; released unanswered, each fails as stopped.
    std::optional<ReplySlot> released;
  };

  // Takes the write end of the child's input from it; the calls written to it wait in
  // `pending`, and its output counts as read from now on.
  BridgeRunning(base::ChildProcess child, std::uint64_t generation,
                std::shared_ptr<PendingCalls> pending);
  BridgeRunning(const BridgeRunning&) = delete;
  BridgeRunning& operator=(const BridgeRunning&) = delete;
  // A companion dropped unstopped is killed: nothing of it may outlive its record.
  ~BridgeRunning();

  pid_t id() const noexcept { return pid_; }
  // The value of the generation counter just after this companion started.
  std::uint64_t generation() const noexcept { return generation_; }

  // False once its output is no longer read, it has exited, or its exit cannot be queried.
  bool can_answer();

  // Enters the call's slot under the request's id, so that a reply that comes at once finds
  // it, then writes the request's line. The write fails when the companion takes no byte for
  // BRIDGE_WRITE_LIMIT, when its input is closed, or soon after a stop has begun; the entry is
  // taken back then.
  Sent send(const BridgeRequest& request, ReplySlot slot);

  // The bridge no longer talks to this companion: the calls written to it are handed back, to
  // be failed as stopped once the bridge lock is let go, and it is stopped on a thread of its
  // own (on this one when no thread can be started).
  [[nodiscard]] std::vector<ReplySlot> abandon(const ThreadStarter& start_thread);

  // Ends any write in progress and closes the input; the grace starts then.
  void close_input() noexcept;

  // Closes the input, lets the companion end by itself for BRIDGE_STOP_GRACE, checking every
  // BRIDGE_STOP_POLL_INTERVAL, then kills it; it is reaped either way. From any thread, any
  // number of times: a call made while another stops it returns once it is stopped.
  void stop() noexcept;

 private:
  const pid_t pid_;
  const std::uint64_t generation_;
  const std::shared_ptr<PendingCalls> pending_;

  std::stop_source writes_stop_;
  std::mutex input_lock_;
  base::UniqueFd input_;
  std::optional<std::chrono::steady_clock::time_point> grace_ends_;

  std::mutex process_lock_;
  base::ChildProcess child_;
  bool stopped_ = false;
};

// Starts the companion `ostrel-agent-bridge` from the host's companion folder, in the user's
// home folder, told where the agent adapters and the instructions file are, with its two
// reader threads; the counter of successful starts then stamps it. On failure nothing is left
// running and the counter is unchanged. The companion is killed when this process ends,
// however it ends.
tl::expected<std::shared_ptr<BridgeRunning>, BridgeError> start_bridge(
    const BridgeHost& host, const std::shared_ptr<PendingCalls>& pending,
    const std::shared_ptr<std::atomic<std::uint64_t>>& generation);

// What each reader thread of a companion holds.
struct BridgeReaderContext {
  EventSink emit_event;
  std::shared_ptr<PendingCalls> pending;
  std::shared_ptr<std::atomic<std::uint64_t>> generation;
  base::UniqueFd output;
  std::uint64_t stamp = 0;
  // Stopped once its output can no longer be heard; none when no companion is behind the
  // output.
  std::shared_ptr<BridgeRunning> companion;
};

// Thread body: routes replies to the waiting calls and notifications to the pages until the
// output ends, then fails the calls that can no longer be answered and stops the companion.
void read_bridge_stdout(BridgeReaderContext context) noexcept;

// Thread body: one info record per line of the companion's standard error. When that output
// can no longer be read while the companion may still write it (a read failure, bytes that
// are not UTF-8, a line too long), the calls written to it fail and it is stopped.
void read_bridge_stderr(BridgeReaderContext context) noexcept;

}  // namespace ostrel::app
