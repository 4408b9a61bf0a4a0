/*
 * Tests LineReader, which reads a pipe and splits it into lines under the bridge's framing rules.
 * It also reports why the output ended and how many bytes of an over-long line were discarded.
 * read_out writes each chunk from a separate thread and reads on the test thread with a small
 * buffer, so lines and multi-byte sequences cross reads the way they can in real use.
 */
#include "app/agent_bridge/line_reader.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/agent_bridge/bridge_readers.hpp"

namespace ostrel::app {
namespace {

// Feeds the chunks through a real pipe, one write each, and reads every line back with a
// buffer small enough that lines straddle reads.
struct ReadOut {
  std::vector<std::string> lines;
  std::optional<OutputEnd> end;
  std::size_t dropped_line_bytes = 0;
};

ReadOut read_out(const std::vector<std::string>& chunks, std::size_t buffer_size,
                 std::size_t max_line) {
  int fds[2];
  EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  base::UniqueFd write_end(fds[1]);
  // The write end moves into the thread's lambda and is released when that thread finishes, which
  // lets the reader see end of output.
  std::thread writer([&chunks, fd = std::move(write_end)] {
    for (const auto& chunk : chunks) {
      EXPECT_EQ(::write(fd.get(), chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
    }
  });
  LineReader reader{base::UniqueFd(fds[0]), buffer_size, max_line};
  ReadOut out;
  while (auto line = reader.next_line()) out.lines.push_back(*line);
  // The writer may meet the closed end when the reader gave up early.
  writer.join();
  // After stopping, the reader must keep returning nothing.
  EXPECT_FALSE(reader.next_line().has_value());
  out.end = reader.end_reason();
  out.dropped_line_bytes = reader.dropped_line_bytes();
  return out;
}

std::vector<std::string> read_lines(const std::vector<std::string>& chunks,
                                    std::size_t buffer_size = 4) {
  // The production limit with a 4-byte buffer makes most lines span several reads.
  return read_out(chunks, buffer_size, BRIDGE_MAX_LINE).lines;
}

using Lines = std::vector<std::string>;

TEST(LineReader, SplitsLinesByTheFramingRules) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    Lines expected;
  };
  // A carriage return is dropped only when a newline follows it directly, even across writes; a
  // last line without a newline is kept along with its carriage return.
  const std::vector<Case> table = {
      {"plain lines", {"one\ntwo\n"}, {"one", "two"}},
      {"carriage return before the newline goes", {"one\r\ntwo\r\n"}, {"one", "two"}},
      {"carriage return split from its newline", {"one\r", "\ntwo\n"}, {"one", "two"}},
      {"carriage return elsewhere stays", {"a\rb\n\r\n"}, {"a\rb", ""}},
      {"only one carriage return goes", {"a\r\r\n"}, {"a\r"}},
      {"last line without a newline", {"one\ntwo"}, {"one", "two"}},
      {"last line keeps its carriage return", {"one\r"}, {"one\r"}},
      {"empty lines", {"\n\n"}, {"", ""}},
      {"nothing at all", {}, {}},
      {"a line longer than the buffer", {std::string(1000, 'x') + "\n"}, {std::string(1000, 'x')}},
      {"multi-byte characters across reads",
       {"h\xC3", "\xA9llo \xF0\x9F", "\x98\x80\n"},
       {"h\xC3\xA9llo \xF0\x9F\x98\x80"}},
  };
  for (const auto& entry : table) EXPECT_EQ(read_lines(entry.chunks), entry.expected) << entry.name;
}

TEST(LineReader, BytesThatAreNotUtf8EndTheOutput) {
  // One write: the reader closes its end at the bad line, and a later write would hit that.
  EXPECT_EQ(read_lines({"good\nbad \xFF\nnever read\n"}), Lines{"good"});
  // An incomplete multi-byte sequence at the end of output ends it just as an invalid byte does.
  EXPECT_EQ(read_lines({"good\nbad \xC3"}), Lines{"good"});
}

TEST(LineReader, TellsWhyTheOutputEnded) {
  EXPECT_EQ(read_out({"a\n"}, 4, BRIDGE_MAX_LINE).end, OutputEnd::ended);
  EXPECT_EQ(read_out({"a\n\xFF\n"}, 4, BRIDGE_MAX_LINE).end, OutputEnd::not_utf8);
}

// With a 4-byte buffer and a 10-byte limit, 25 bytes with no newline stop the reader at 12 held
// bytes (4, 8, 12), so 12 are counted dropped; a line whose newline is already read counts its
// exact 11 bytes.
TEST(LineReader, ALineLongerThanTheLimitEndsTheOutputUnkept) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    Lines expected;
    OutputEnd end;
    std::size_t dropped_line_bytes;
  };
  const std::string at_limit(10, 'x');
  const std::vector<Case> table = {
      {"at the limit", {at_limit + "\n" + at_limit}, {at_limit, at_limit}, OutputEnd::ended, 0},
      {"one byte over, then a newline",
       {"ok\n" + at_limit + "y\nnever read\n"}, {"ok"}, OutputEnd::line_too_long, 11},
      {"over without any newline, in many reads",
       {std::string(25, 'z')}, {}, OutputEnd::line_too_long, 12},
  };
  for (const auto& entry : table) {
    const ReadOut out = read_out(entry.chunks, 4, 10);
    EXPECT_EQ(out.lines, entry.expected) << entry.name;
    EXPECT_EQ(out.end, entry.end) << entry.name;
    EXPECT_EQ(out.dropped_line_bytes, entry.dropped_line_bytes) << entry.name;
  }
}

}  // namespace
}  // namespace ostrel::app
