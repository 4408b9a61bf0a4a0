#include "app/agent_bridge/line_reader.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace ostrel::app {
namespace {

// Feeds the chunks through a real pipe, one write each, and reads every line back with a
// buffer small enough that lines straddle reads.
std::vector<std::string> read_lines(const std::vector<std::string>& chunks,
                                    std::size_t buffer_size = 4) {
  int fds[2];
  EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  base::UniqueFd write_end(fds[1]);
  std::thread writer([&chunks, fd = std::move(write_end)] {
    for (const auto& chunk : chunks) {
      EXPECT_EQ(::write(fd.get(), chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
    }
  });
  LineReader reader{base::UniqueFd(fds[0]), buffer_size};
  std::vector<std::string> lines;
  while (auto line = reader.next_line()) lines.push_back(*line);
  writer.join();
  EXPECT_FALSE(reader.next_line().has_value());
  return lines;
}

using Lines = std::vector<std::string>;

TEST(LineReader, SplitsLinesByTheFramingRules) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    Lines expected;
  };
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
  EXPECT_EQ(read_lines({"good\nbad \xC3"}), Lines{"good"});
}

}  // namespace
}  // namespace ostrel::app
