/*
 * Starts, abandons and stops the companion processes of an AgentBridge. start_bridge finds the
 * companion beside the executable and spawns it with helper paths in its environment. It stamps
 * the companion with the next generation, opens that generation's output in the pending calls and
 * hands stderr and stdout to two reader threads. The process is then remembered weakly in
 * `started`. stop_bridge closes the input of every companion still alive, drops the current one
 * and stops them all; abandon_bridge_process detaches one companion from the pending calls and
 * stops it away from the caller.
 */
#include "app/agent_bridge/bridge_process.hpp"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "app/agent_bridge/bridge_readers.hpp"
#include "app/agent_bridge/sidecar.hpp"

namespace ostrel::app {
namespace {

// Every start failure carries the unavailable code, with the system's reason appended to the
// start-failed text.
BridgeError start_failed(const std::string& reason) {
  return bridge_error(std::string(BRIDGE_START_FAILED) + reason, BRIDGE_UNAVAILABLE);
}

void add_if_present(base::ProcessCommand& command, std::string_view variable,
                    const std::optional<std::filesystem::path>& path) {
  if (path) command.environment.emplace_back(variable, path->native());
}

// None when the resource directory is unset; otherwise the lookup is made in its agent folder.
std::optional<std::filesystem::path> instructions_file(const BridgeHost& host) {
  if (!host.resource_directory) return std::nullopt;
  // A directory of that name counts as present too.
  return find_sidecar(*host.resource_directory / INSTRUCTIONS_FOLDER, INSTRUCTIONS_FILE);
}

base::ProcessCommand bridge_command(const std::filesystem::path& program, const BridgeHost& host) {
  // Without HOME, the working directory is left unset.
  base::ProcessCommand command{program, {}, std::nullopt, {}, true};
  if (const char* home = std::getenv(std::string(WORKING_DIRECTORY_VARIABLE).c_str())) {
    command.working_directory = home;
  }
  // A helper that is not found adds no variable at all, rather than one with an empty value.
  add_if_present(command, ACP_CLAUDE_VARIABLE,
                 find_sidecar(host.sidecar_folder, ACP_CLAUDE_PROGRAM));
  add_if_present(command, ACP_CODEX_VARIABLE, find_sidecar(host.sidecar_folder, ACP_CODEX_PROGRAM));
  add_if_present(command, INSTRUCTIONS_VARIABLE, instructions_file(host));
  return command;
}

}  // namespace

tl::expected<std::shared_ptr<BridgeRunning>, BridgeError> start_bridge(AgentBridge& bridge,
                                                                       const BridgeHost& host) {
  const auto program = find_sidecar(host.sidecar_folder, BRIDGE_PROGRAM);
  if (!program) return tl::unexpected(bridge_error(BRIDGE_MISSING, BRIDGE_UNAVAILABLE));

  // Both output pipes are taken from the child here; each is later moved into its own reader
  // context.
  auto spawned = base::ChildProcess::spawn(bridge_command(*program, host));
  if (!spawned) return tl::unexpected(start_failed(spawned.error()));
  base::ChildProcess child = std::move(*spawned);
  base::UniqueFd output = child.take_stdout();
  base::UniqueFd error_output = child.take_stderr();

  // fetch_add returns the old value: with the counter at 4, this companion gets stamp 5 and the
  // counter then reads 5, matching BridgeRunning::generation.
  const std::uint64_t stamp = bridge.generation->fetch_add(1) + 1;
  // The output is opened before either reader thread exists, so a reader's close_output for this
  // stamp always comes after this open.
  bridge.pending->open_output(stamp);
  auto process = std::make_shared<BridgeRunning>(std::move(child), stamp);
  // Only start_bridge changes the counter, under the bridge lock, so a start whose readers
  // cannot run can put it back.
  const auto give_up = [&](const std::string& reason) {
    // The stdout reader may not be running yet, so the output is closed and the child stopped here
    // rather than by a reader.
    bridge.generation->store(stamp - 1);
    (void)bridge.pending->close_output(stamp, false);
    process->stop();
    return tl::unexpected(start_failed(reason));
  };
  // Each context sits behind a shared_ptr so the copyable std::function can carry it; the thread
  // body moves the context out and so owns the pipe.
  auto error_context = std::make_shared<BridgeReaderContext>(BridgeReaderContext{
      host.emit_event, bridge.pending, bridge.generation, std::move(error_output), stamp, process});
  if (auto started =
          host.start_thread([error_context] { read_bridge_stderr(std::move(*error_context)); });
      !started) {
    return give_up(started.error());
  }
  auto context = std::make_shared<BridgeReaderContext>(BridgeReaderContext{
      host.emit_event, bridge.pending, bridge.generation, std::move(output), stamp, process});
  if (auto started = host.start_thread([context] { read_bridge_stdout(std::move(*context)); });
      !started) {
    return give_up(started.error());
  }
  {
    const std::lock_guard guard(bridge.started_lock);
    // Expired entries are pruned on each start, so `started` does not grow with companions that
    // every owner has let go.
    std::erase_if(bridge.started, [](const auto& entry) { return entry.expired(); });
    bridge.started.push_back(process);
  }
  return process;
}

void stop_bridge(AgentBridge& bridge) {
  // Strong references are taken under started_lock, so each record stays alive while it is closed
  // and stopped outside that lock.
  const auto still_running = [&bridge] {
    const std::lock_guard guard(bridge.started_lock);
    std::vector<std::shared_ptr<BridgeRunning>> processes;
    for (const auto& entry : bridge.started) {
      if (auto process = entry.lock()) processes.push_back(std::move(process));
    }
    return processes;
  };
  // A write in progress holds the bridge lock; closing the inputs first ends it.
  for (const auto& process : still_running()) process->close_input();
  {
    // Once the current record is reset, no new request can be written to that companion.
    const std::lock_guard guard(bridge.running_lock);
    bridge.running.reset();
  }
  // A second pass catches any record added to `started` after the first one.
  const auto processes = still_running();
  for (const auto& process : processes) process->close_input();
  // Every input is closed before any stop waits, and the grace starts at close_input, so the
  // graces run together: three companions take about BRIDGE_STOP_GRACE in all, not three times it.
  for (const auto& process : processes) process->stop();
}

std::vector<ReplySlot> abandon_bridge_process(AgentBridge& bridge, const BridgeHost& host,
                                              std::shared_ptr<BridgeRunning> process) {
  std::vector<ReplySlot> stranded = bridge.pending->close_output(process->generation(), false);
  process->close_input();
  // stop may wait out the whole grace, so it runs on its own thread; only when no thread can be
  // started does the caller wait for it.
  if (!host.start_thread([process] { process->stop(); })) process->stop();
  return stranded;
}

// Called by reference, the hook keeps its lookup and may run again.
void StopBridgeOnUpdateExit::operator()() const& { stop_bridge(find_bridge_()); }

void StopBridgeOnUpdateExit::operator()() && {
  // Moving the lookup into a local lets go of what it captures once this call returns.
  const FindBridge find_bridge = std::move(find_bridge_);
  stop_bridge(find_bridge());
}

StopBridgeOnUpdateExit stop_bridge_on_update_exit(StopBridgeOnUpdateExit::FindBridge find_bridge) {
  return StopBridgeOnUpdateExit(std::move(find_bridge));
}

}  // namespace ostrel::app
