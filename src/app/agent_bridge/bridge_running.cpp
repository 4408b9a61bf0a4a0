/*
 * Owns one companion child and the write end of its input. Writes take input_lock_ and can be cut
 * short through writes_stop_. close_input requests that stop before taking the lock, drops the
 * pipe and fixes the grace deadline once. stop waits under process_lock_ for the child to exit
 * until the deadline, kills it if needed, reaps it and marks it stopped, which keeps the
 * destructor from killing it again.
 */
#include "app/agent_bridge/bridge_running.hpp"

#include <thread>
#include <utility>

#include "base/process/pipe_write.hpp"

namespace ostrel::app {

// pid_ is read before the child is moved, and input_ is declared before child_, so stdin is taken
// from the child before it is moved into child_.
BridgeRunning::BridgeRunning(base::ChildProcess child, std::uint64_t generation) noexcept
    : pid_(child.id()),
      generation_(generation),
      input_(child.take_stdin()),
      child_(std::move(child)) {}

BridgeRunning::~BridgeRunning() {
  if (stopped_) return;
  (void)child_.kill();
  (void)child_.wait();
}

tl::expected<void, std::string> BridgeRunning::write(std::string_view line) {
  const std::lock_guard guard(input_lock_);
  if (!input_) return tl::unexpected(std::string("its input is closed"));
  return base::write_all_while_read(input_, line, BRIDGE_WRITE_LIMIT, writes_stop_.get_token());
}

bool BridgeRunning::runs() {
  const std::lock_guard guard(process_lock_);
  const auto status = child_.try_wait();
  return status && !status->has_value();
}

void BridgeRunning::close_input() noexcept {
  writes_stop_.request_stop();
  const std::lock_guard guard(input_lock_);
  // Only the first close sets the deadline, so later closes or stops never extend the grace.
  if (!grace_ends_) grace_ends_ = std::chrono::steady_clock::now() + BRIDGE_STOP_GRACE;
  input_.reset();
}

void BridgeRunning::stop() noexcept {
  close_input();
  std::chrono::steady_clock::time_point grace_ends;
  {
    const std::lock_guard guard(input_lock_);
    grace_ends = *grace_ends_;
  }
  const std::lock_guard guard(process_lock_);
  if (stopped_) return;
  while (true) {
    if (std::chrono::steady_clock::now() >= grace_ends) {
      (void)child_.kill();
      break;
    }
    const auto status = child_.try_wait();
    if (!status || status->has_value()) break;
    std::this_thread::sleep_for(BRIDGE_STOP_POLL_INTERVAL);
  }
  (void)child_.wait();
  stopped_ = true;
}

}  // namespace ostrel::app
