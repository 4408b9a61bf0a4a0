// A bridge call's round trip through a real companion (request line written, companion parses
// and answers, the reader thread parses the reply and settles the call) against the floor: the
// same bytes echoed through a pipe by cat, without parsing and without a second thread.

#include <unistd.h>

#include <cstdio>
#include <future>
#include <string>

#include "app/agent_bridge/agent_bridge.hpp"
#include "base/process/child_process.hpp"
#include "bench_figures.hpp"
#include "companion_folder.hpp"

namespace {

using ostrel::base::Json;
namespace app = ostrel::app;

constexpr int CALLS = 2000;
constexpr int RUNS = 9;
// The size of a request line for a small call, as the bridge writes it.
const std::string ECHO_LINE = R"({"action":"reply","context":{},"id":1000,"params":{"result":1}})"
                              "\n";

double bridge_calls(app::AgentBridge& bridge, const app::BridgeHost& host) {
  const auto start = ostrel::bench::Clock::now();
  for (int i = 0; i < CALLS; ++i) {
    std::promise<app::BridgeReply> reply;
    app::call_bridge(bridge, host, "reply", Json{{"result", 1}}, nullptr,
                     [&reply](app::BridgeReply value) { reply.set_value(std::move(value)); });
    if (!reply.get_future().get()) std::abort();
  }
  return ostrel::bench::seconds_since(start);
}

double pipe_echoes(const ostrel::base::UniqueFd& input, const ostrel::base::UniqueFd& output) {
  std::string buffer(ECHO_LINE.size(), '\0');
  const auto start = ostrel::bench::Clock::now();
  for (int i = 0; i < CALLS; ++i) {
    if (::write(input.get(), ECHO_LINE.data(), ECHO_LINE.size()) !=
        static_cast<ssize_t>(ECHO_LINE.size())) {
      std::abort();
    }
    std::size_t got = 0;
    while (got < ECHO_LINE.size()) {
      const ssize_t count = ::read(output.get(), buffer.data() + got, buffer.size() - got);
      if (count <= 0) std::abort();
      got += static_cast<std::size_t>(count);
    }
  }
  return ostrel::bench::seconds_since(start);
}

}  // namespace

int main() {
  const ostrel::bench::CompanionFolder folder;
  app::AgentBridge bridge;
  const app::BridgeHost host{
      folder.path(), folder.path(),
      [](std::string_view, const Json&) -> tl::expected<void, std::string> { return {}; }};

  auto cat = ostrel::base::ChildProcess::spawn({"/bin/cat", {}, std::nullopt, {}});
  if (!cat) {
    std::fprintf(stderr, "cannot start cat: %s\n", cat.error().c_str());
    return 1;
  }
  const ostrel::base::UniqueFd cat_input = cat->take_stdin();
  const ostrel::base::UniqueFd cat_output = cat->take_stdout();

  // Warm both paths up: the companion is started by the first call.
  bridge_calls(bridge, host);
  pipe_echoes(cat_input, cat_output);

  const auto seconds = ostrel::bench::run_paired(
      RUNS, [&] { return bridge_calls(bridge, host); },
      [&] { return pipe_echoes(cat_input, cat_output); });
  const std::string what = "bridge call round trip through the companion, median of " +
                           std::to_string(RUNS) + " runs of " + std::to_string(CALLS) +
                           " sequential calls";
  ostrel::bench::print_time_per_item(what, "raw pipe echo (cat)", seconds, CALLS);
  app::stop_bridge(bridge);
  return 0;
}
