#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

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

// One companion process: the child and the write end of its input. Shared by the bridge, which
// writes to it while it is current, and by the process's readers, which stop it once its
// output can no longer be heard.
class BridgeRunning {
 public:
  // Takes the write end of the child's input from it.
  BridgeRunning(base::ChildProcess child, std::uint64_t generation) noexcept;
  BridgeRunning(const BridgeRunning&) = delete;
  BridgeRunning& operator=(const BridgeRunning&) = delete;
  // A companion dropped unstopped is killed: nothing of it may outlive its record.
  ~BridgeRunning();

  pid_t id() const noexcept { return pid_; }
  // The value of the generation counter just after this process started.
  std::uint64_t generation() const noexcept { return generation_; }

  // Writes one whole request line. Fails when the companion takes no byte for
  // BRIDGE_WRITE_LIMIT, when its input is closed, or soon after a stop has begun.
  tl::expected<void, std::string> write(std::string_view line);

  // False once it has exited or its exit cannot be queried.
  bool runs();

  // Ends any write in progress and closes the input; the grace starts then.
  void close_input() noexcept;

  // Closes the input, lets the companion end by itself for BRIDGE_STOP_GRACE, checking every
  // BRIDGE_STOP_POLL_INTERVAL, then kills it; it is reaped either way. From any thread, any
  // number of times: a call made while another stops it returns once it is stopped.
  void stop() noexcept;

 private:
  const pid_t pid_;
  const std::uint64_t generation_;

  std::stop_source writes_stop_;
  std::mutex input_lock_;
  base::UniqueFd input_;
  std::optional<std::chrono::steady_clock::time_point> grace_ends_;

  std::mutex process_lock_;
  base::ChildProcess child_;
  bool stopped_ = false;
};

}  // namespace ostrel::app
