// The stdout reader alone: event lines of 100 B and of 1 MB from a pipe, framed, checked for
// UTF-8, parsed and handed to a sink, against reading the same bytes from the same kind of
// pipe without looking at them. The difference is the cost of framing and the JSON parse.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "app/agent_bridge/bridge_session.hpp"
#include "app/agent_bridge/pending_calls.hpp"
#include "base/json/json.hpp"
#include "bench_figures.hpp"

namespace {

using ostrel::base::Json;
namespace app = ostrel::app;

constexpr int RUNS = 5;

struct Lines {
  const char* name;
  std::size_t line_size;  // newline included
  std::size_t count;
};

// Builds each line at exactly line_size bytes: the 10-byte frame start plus the 3-byte frame end
// leave 87 filler bytes for a 100-byte line. line_size must be at least 13.
std::string event_stream(const Lines& lines) {
  const std::string frame_start = R"({"event":")";
  const std::string frame_end = "\"}\n";
  const std::string line =
      frame_start + std::string(lines.line_size - frame_start.size() - frame_end.size(), 'x') +
      frame_end;
  std::string stream;
  // Reserved up front, because the streams are large: 500000 × 100 B is 50 MB, and 64 × 1 MB is 64
  // MB.
  stream.reserve(line.size() * lines.count);
  for (std::size_t i = 0; i < lines.count; ++i) stream += line;
  return stream;
}

// A pipe whose writer thread pushes the stream in and closes its end.
struct FedPipe {
  ostrel::base::UniqueFd read_end;
  std::thread writer;
};

// The thread's lambda owns the write end, so the pipe closes when the thread finishes, and the
// reader sees end of file. The stream is captured by reference, so it must outlive the thread;
// each caller joins before it returns.
FedPipe feed(const std::string& stream) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) std::abort();
  std::thread writer([write_end = ostrel::base::UniqueFd(ends[1]), &stream] {
    std::size_t done = 0;
    while (done < stream.size()) {
      const ssize_t count = ::write(write_end.get(), stream.data() + done, stream.size() - done);
      if (count <= 0) std::abort();
      done += static_cast<std::size_t>(count);
    }
  });
  return {ostrel::base::UniqueFd(ends[0]), std::move(writer)};
}

// The reader runs on this thread. Timing covers the call until read_bridge_stdout returns, with
// the writer thread filling the pipe at the same time.
double bridge_reader(const std::string& stream, const Lines& lines) {
  std::size_t events = 0;
  FedPipe pipe = feed(stream);
  app::BridgeReaderContext context{
      [&events](std::string_view, const Json&) -> tl::expected<void, std::string> {
        ++events;
        return {};
      },
      std::make_shared<app::PendingCalls>(), std::make_shared<std::atomic<std::uint64_t>>(1),
      std::move(pipe.read_end), 1, nullptr};
  const auto start = ostrel::bench::Clock::now();
  app::read_bridge_stdout(std::move(context));
  const double seconds = ostrel::bench::seconds_since(start);
  // Joined only after timing stops, so the wait for the thread is outside the measurement.
  pipe.writer.join();
  // Aborts unless the sink saw every line, so a run with a reader that drops lines is not counted.
  if (events != lines.count) std::abort();
  return seconds;
}

// The floor: reads in chunks of the bridge's buffer size until end of file and only counts bytes.
// The count is then checked against the stream's size.
double raw_reads(const std::string& stream) {
  std::string buffer(app::BRIDGE_READ_BUFFER_SIZE, '\0');
  std::size_t total = 0;
  FedPipe pipe = feed(stream);
  const auto start = ostrel::bench::Clock::now();
  while (true) {
    const ssize_t count = ::read(pipe.read_end.get(), buffer.data(), buffer.size());
    if (count < 0) std::abort();
    if (count == 0) break;
    total += static_cast<std::size_t>(count);
  }
  const double seconds = ostrel::bench::seconds_since(start);
  pipe.writer.join();
  if (total != stream.size()) std::abort();
  return seconds;
}

}  // namespace

int main() {
  const Lines kinds[] = {{"100 B lines", 100, 500000}, {"1 MB lines", 1000000, 64}};
  for (const Lines& lines : kinds) {
    const std::string stream = event_stream(lines);
    const auto seconds = ostrel::bench::run_paired(
        RUNS, [&] { return bridge_reader(stream, lines); }, [&] { return raw_reads(stream); });
    const std::string what = "bridge stdout reader, " + std::string(lines.name) + " (" +
                             std::to_string(lines.count) + " per run), median of " +
                             std::to_string(RUNS) + " runs";
    ostrel::bench::print_throughput(what, "lines", "raw pipe reads", seconds,
                                    static_cast<double>(lines.count),
                                    static_cast<double>(stream.size()));
  }
  return 0;
}
