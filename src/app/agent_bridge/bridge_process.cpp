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

BridgeError start_failed(const std::string& reason) {
  return bridge_error(std::string(BRIDGE_START_FAILED) + reason, BRIDGE_UNAVAILABLE);
}

void add_if_present(base::ProcessCommand& command, std::string_view variable,
                    const std::optional<std::filesystem::path>& path) {
  if (path) command.environment.emplace_back(variable, path->native());
}

std::optional<std::filesystem::path> instructions_file(const BridgeHost& host) {
  if (!host.resource_directory) return std::nullopt;
  // A directory of that name counts as present too.
  return find_sidecar(*host.resource_directory / INSTRUCTIONS_FOLDER, INSTRUCTIONS_FILE);
}

base::ProcessCommand bridge_command(const std::filesystem::path& program, const BridgeHost& host) {
  base::ProcessCommand command{program, {}, std::nullopt, {}};
  if (const char* home = std::getenv(std::string(WORKING_DIRECTORY_VARIABLE).c_str())) {
    command.working_directory = home;
  }
  add_if_present(command, ACP_CLAUDE_VARIABLE,
                 find_sidecar(host.sidecar_folder, ACP_CLAUDE_PROGRAM));
  add_if_present(command, ACP_CODEX_VARIABLE, find_sidecar(host.sidecar_folder, ACP_CODEX_PROGRAM));
  add_if_present(command, INSTRUCTIONS_VARIABLE, instructions_file(host));
  return command;
}

// A start that cannot read the child's output must not leave the child behind.
void abandon(base::ChildProcess& child) {
  (void)child.kill();
  (void)child.wait();
}

}  // namespace

tl::expected<BridgeRunning, BridgeError> start_bridge(AgentBridge& bridge, const BridgeHost& host) {
  const auto program = find_sidecar(host.sidecar_folder, BRIDGE_PROGRAM);
  if (!program) return tl::unexpected(bridge_error(BRIDGE_MISSING, BRIDGE_UNAVAILABLE));

  auto spawned = base::ChildProcess::spawn(bridge_command(*program, host));
  if (!spawned) return tl::unexpected(start_failed(spawned.error()));
  base::ChildProcess child = std::move(*spawned);
  base::UniqueFd input = child.take_stdin();

  // The stderr reader goes first: it knows nothing of the generation, so if the stdout reader
  // cannot be started after it, no trace of the unused stamp is left.
  auto error_output = std::make_shared<base::UniqueFd>(child.take_stderr());
  if (auto started =
          host.start_thread([error_output] { read_bridge_stderr(std::move(*error_output)); });
      !started) {
    abandon(child);
    return tl::unexpected(start_failed(started.error()));
  }

  const std::uint64_t stamp = bridge.generation->fetch_add(1) + 1;
  bridge.pending->open_output(stamp);
  auto context = std::make_shared<BridgeReaderContext>(BridgeReaderContext{
      host.emit_event, bridge.pending, bridge.generation, child.take_stdout(), stamp});
  if (auto started = host.start_thread([context] { read_bridge_stdout(std::move(*context)); });
      !started) {
    // Only start_bridge changes the counter, under the bridge lock, so it can be put back.
    bridge.generation->store(stamp - 1);
    (void)bridge.pending->close_output(stamp, false);
    abandon(child);
    return tl::unexpected(start_failed(started.error()));
  }
  return BridgeRunning{std::move(child), std::move(input), stamp};
}

void stop_bridge(AgentBridge& bridge) {
  std::optional<BridgeRunning> record;
  {
    const std::lock_guard guard(bridge.running_lock);
    record = std::exchange(bridge.running, std::nullopt);
  }
  if (!record) return;

  record->stdin.reset();
  const auto deadline = std::chrono::steady_clock::now() + BRIDGE_STOP_GRACE;
  while (true) {
    if (std::chrono::steady_clock::now() >= deadline) {
      (void)record->child.kill();
      (void)record->child.wait();
      return;
    }
    const auto status = record->child.try_wait();
    if (!status || status->has_value()) return;
    std::this_thread::sleep_for(BRIDGE_STOP_POLL_INTERVAL);
  }
}

void StopBridgeOnUpdateExit::operator()() const& { stop_bridge(find_bridge_()); }

void StopBridgeOnUpdateExit::operator()() && {
  const FindBridge find_bridge = std::move(find_bridge_);
  stop_bridge(find_bridge());
}

StopBridgeOnUpdateExit stop_bridge_on_update_exit(StopBridgeOnUpdateExit::FindBridge find_bridge) {
  return StopBridgeOnUpdateExit(std::move(find_bridge));
}

}  // namespace ostrel::app
