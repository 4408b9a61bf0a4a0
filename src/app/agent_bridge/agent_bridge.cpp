/*
 * Runs the agent bridge for the whole run. A call takes the bridge lock, makes sure a companion
 * that can answer is recorded, and writes the request through it. Reply slots that failed or were
 * stranded are settled only after the lock is let go. Each start is handed the shared pending-call
 * table and generation counter, so companions started later work on the same ones. Started
 * companions are tracked through weak pointers, so stop reaches each one still held somewhere.
 */
#include "app/agent_bridge/agent_bridge.hpp"

#include <utility>

#include "app/agent_bridge/bridge_lines.hpp"
#include "base/log/log.hpp"

namespace ostrel::app {
namespace {

constexpr std::string_view LOG_WRITE_FAILED = "agent bridge (generation {}) write failed: {}";

}  // namespace

// Only the source is locked, since no other thread can reach this new object yet.
StartedCompanions::StartedCompanions(StartedCompanions&& other) noexcept {
  const std::lock_guard guard(other.lock_);
  companions_ = std::move(other.companions_);
}

void StartedCompanions::add(const std::shared_ptr<BridgeRunning>& companion) {
  const std::lock_guard guard(lock_);
  // Expired entries are pruned on each add, so the list holds only records that may still be
  // alive.
  std::erase_if(companions_, [](const auto& entry) { return entry.expired(); });
  companions_.push_back(companion);
}

std::vector<std::shared_ptr<BridgeRunning>> StartedCompanions::alive() const {
  const std::lock_guard guard(lock_);
  std::vector<std::shared_ptr<BridgeRunning>> companions;
  for (const auto& entry : companions_) {
    // Entries whose record is gone are skipped here, not removed; pruning happens only in add.
    if (auto companion = entry.lock()) companions.push_back(std::move(companion));
  }
  return companions;
}

// An atomic cannot be moved, so the counter's current value is copied; running_ is taken under the
// source's own lock.
AgentBridge::AgentBridge(AgentBridge&& other) noexcept
    : pending_(std::move(other.pending_)),
      generation_(std::move(other.generation_)),
      next_id_(other.next_id_.load()),
      started_(std::move(other.started_)) {
  const std::lock_guard guard(other.running_lock_);
  running_ = std::move(other.running_);
}

void AgentBridge::call(const BridgeHost& host, std::string action, base::Json params,
                       base::Json context, BridgeCallback on_settled) {
  // fetch_add returns the previous value, so the first call gets 0 + 1 = 1, matching the last id
  // Status reports.
  const BridgeRequest request{next_id_.fetch_add(1) + 1, std::move(action), std::move(params),
                              std::move(context)};
  ReplySlot slot(std::move(on_settled));
  // Settled only after the bridge lock is let go: settling runs the caller's continuation.
  std::vector<ReplySlot> stranded;
  std::optional<ReplySlot> failed;
  BridgeError failure;
  BridgeRunning::Sent sent;
  {
    const std::lock_guard guard(running_lock_);
    // An empty vector from start means the recorded companion was kept, so nothing is stranded.
    if (auto started = start(host); !started) {
      failed.emplace(std::move(slot));
      failure = std::move(started.error());
    } else {
      stranded = std::move(*started);
      sent = running_->send(request, std::move(slot));
      if (sent.write_error) {
        OSTREL_LOG_ERROR(base::log::AGENT_BRIDGE, LOG_WRITE_FAILED, running_->generation(),
                         *sent.write_error);
        // Clearing running_ makes the next call start a new companion; the abandoned one's waiting
        // slots join the stranded ones.
        for (ReplySlot& waiting : std::exchange(running_, nullptr)->abandon(host.start_thread)) {
          stranded.push_back(std::move(waiting));
        }
        // This call's slot is settled below only when the write left it in not_written.
        failed = std::move(sent.not_written);
        failure = bridge_error(BRIDGE_NOT_RESPONDING, BRIDGE_AGENT_ERROR);
      }
    }
  }
  fail_stopped(std::move(stranded));
  if (failed) failed->send(tl::unexpected(std::move(failure)));
}

tl::expected<std::vector<ReplySlot>, BridgeError> AgentBridge::start(const BridgeHost& host) {
  // A recorded companion that can still answer is kept, and nothing is handed back.
  if (running_ && running_->can_answer()) return {};
  auto started = start_bridge(host, pending_, generation_);
  if (!started) return tl::unexpected(std::move(started.error()));
  // Added to the started list before it replaces running_, so stop can reach it even after a later
  // replacement.
  started_.add(*started);
  const std::shared_ptr<BridgeRunning> replaced = std::exchange(running_, std::move(*started));
  if (!replaced) return {};
  // The replaced companion is abandoned, and the slots of calls written to it go back to the
  // caller, to be settled outside the lock.
  return replaced->abandon(host.start_thread);
}

void AgentBridge::stop() {
  // A write in progress holds the bridge lock; closing the inputs first ends it.
  for (const auto& companion : started_.alive()) companion->close_input();
  {
    const std::lock_guard guard(running_lock_);
    // With running_ empty, the next call starts a new companion instead of writing to this one.
    running_.reset();
  }
  // Listed again because a call holding the lock could have started a companion between the first
  // pass and this point.
  const auto companions = started_.alive();
  for (const auto& companion : companions) companion->close_input();
  for (const auto& companion : companions) companion->stop();
}

AgentBridge::Status AgentBridge::status() const {
  // The generation, last id and waiting count are read without the bridge lock, so they may come
  // from slightly different moments.
  Status status{generation_->load(), next_id_.load(), std::nullopt, pending_->size()};
  const std::lock_guard guard(running_lock_);
  if (running_) status.companion = running_->id();
  return status;
}

void call_bridge(AgentBridge& bridge, const BridgeHost& host, std::string action, base::Json params,
                 base::Json context, BridgeCallback on_settled) {
  bridge.call(host, std::move(action), std::move(params), std::move(context),
              std::move(on_settled));
}

void stop_bridge(AgentBridge& bridge) { bridge.stop(); }

void StopBridgeOnUpdateExit::operator()() const& { stop_bridge(find_bridge_()); }

// The function is moved out first, so whatever it captured is released when this call returns.
void StopBridgeOnUpdateExit::operator()() && {
  const FindBridge find_bridge = std::move(find_bridge_);
  stop_bridge(find_bridge());
}

StopBridgeOnUpdateExit stop_bridge_on_update_exit(StopBridgeOnUpdateExit::FindBridge find_bridge) {
  return StopBridgeOnUpdateExit(std::move(find_bridge));
}

}  // namespace ostrel::app
