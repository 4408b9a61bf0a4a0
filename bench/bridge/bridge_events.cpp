// Companion-to-program event throughput through the bridge (the companion writes event lines,
// the stdout reader frames, checks and parses each and hands its value to the event sink)
// against the floor: the same companion output read by a bare loop that only counts bytes.

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <future>
#include <memory>
#include <string>

#include "app/agent_bridge/agent_bridge.hpp"
#include "app/agent_bridge/bridge_lines.hpp"
#include "base/json/json.hpp"
#include "base/process/child_process.hpp"
#include "bench_figures.hpp"
#include "companion_folder.hpp"

namespace {

using ostrel::base::Json;
namespace app = ostrel::app;

constexpr int RUNS = 5;

struct Flood {
  const char* name;
  std::size_t event_size;  // bytes per line, newline included
  std::size_t events;
  std::size_t bytes() const { return event_size * events; }
  // The companion's "flood" request takes the total byte count and the size of each line; the same
  // parameters go to both the bridge and the bare loop.
  Json params() const { return Json{{"bytes", bytes()}, {"size", event_size}}; }
};

double through_bridge(app::AgentBridge& bridge, const app::BridgeHost& host,
                      const std::atomic<std::size_t>& received, const Flood& flood) {
  // The sink's counter only ever grows, including across the warm-up call. So the check after the
  // reply compares the difference from this snapshot, not the raw count.
  const std::size_t before = received.load();
  std::promise<app::BridgeReply> reply;
  const auto start = ostrel::bench::Clock::now();
  app::call_bridge(bridge, host, "flood", flood.params(), nullptr,
                   [&reply](app::BridgeReply value) { reply.set_value(std::move(value)); });
  // The reply comes after the last event on the same stream.
  if (!reply.get_future().get()) std::abort();
  const double seconds = ostrel::bench::seconds_since(start);
  // Aborts unless exactly this flood's events reached the sink, so a run that loses or duplicates
  // events is never timed.
  if (received.load() - before != flood.events) std::abort();
  return seconds;
}

// The companion started by hand; its output is counted, not parsed, up to its reply's end.
double bare_loop(const std::string& companion, const Flood& flood) {
  // A new companion is spawned on each run, before the clock starts, so its start-up cost is not
  // in the floor.
  auto child = ostrel::base::ChildProcess::spawn({companion, {}, std::nullopt, {}});
  if (!child) std::abort();
  const ostrel::base::UniqueFd input = child->take_stdin();
  const ostrel::base::UniqueFd output = child->take_stdout();
  const std::string request = ostrel::base::write_json(Json{{"action", "flood"},
                                                            {"context", Json::object()},
                                                            {"id", 1},
                                                            {"params", flood.params()}}) +
                              "\n";
  // Reads in chunks the size of the bridge's own read buffer, so both sides make reads of the same
  // size.
  std::string buffer(app::BRIDGE_READ_BUFFER_SIZE, '\0');
  std::size_t total = 0;
  const auto start = ostrel::bench::Clock::now();
  if (::write(input.get(), request.data(), request.size()) !=
      static_cast<ssize_t>(request.size())) {
    std::abort();
  }
  while (true) {
    const ssize_t count = ::read(output.get(), buffer.data(), buffer.size());
    if (count <= 0) std::abort();
    total += static_cast<std::size_t>(count);
    // The reply line follows the last event. Once more bytes than the events hold have arrived, a
    // chunk that ends in a newline ends the reply. This stops the loop without parsing anything.
    if (total > flood.bytes() && buffer[static_cast<std::size_t>(count) - 1] == '\n') break;
  }
  const double seconds = ostrel::bench::seconds_since(start);
  (void)child->kill();
  (void)child->wait();
  return seconds;
}

}  // namespace

int main() {
  const ostrel::bench::CompanionFolder folder;
  const std::string companion = (folder.path() / "ostrel-agent-bridge").native();
  // Shared so the sink lambda, which is copied into the host, and the benchmark both see the same
  // counter.
  auto received = std::make_shared<std::atomic<std::size_t>>(0);
  app::AgentBridge bridge;
  const app::BridgeHost host{
      folder.path(), folder.path(),
      [received](std::string_view, const Json&) -> tl::expected<void, std::string> {
        ++*received;
        return {};
      }};

  // Per run, 400000 × 100 B is 40,000,000 bytes, and 1600 × 65536 B is 104,857,600 bytes.
  const Flood floods[] = {{"100 B events", 100, 400000}, {"64 KiB events", 65536, 1600}};
  for (const Flood& flood : floods) {
    // An untimed warm-up call. It starts the companion, so no timed run pays for the spawn.
    through_bridge(bridge, host, *received, flood);
    const auto seconds = ostrel::bench::run_paired(
        RUNS, [&] { return through_bridge(bridge, host, *received, flood); },
        [&] { return bare_loop(companion, flood); });
    const std::string what = "companion -> program events, " + std::string(flood.name) + " (" +
                             std::to_string(flood.events) + " per run), median of " +
                             std::to_string(RUNS) + " runs";
    ostrel::bench::print_throughput(what, "events", "bare reading loop", seconds,
                                    static_cast<double>(flood.events),
                                    static_cast<double>(flood.bytes()));
  }
  // Stops the bridge's companion before exit.
  app::stop_bridge(bridge);
  return 0;
}
