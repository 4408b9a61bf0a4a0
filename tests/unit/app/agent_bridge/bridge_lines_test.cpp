/*
 * Tests the bridge's line handling end to end. LineReader cuts a pipe's bytes into lines, reports
 * why output ended and how many bytes of an over-long line it threw away. BridgeRequest::line
 * turns a request into one compact, key-sorted JSON line. parse_bridge_line sorts each line of the
 * companion's output into a reply, an event, an ignored value or an unreadable one. read_out runs
 * a writer thread against a reader on the test thread through a real pipe, so reads split where
 * the small buffer forces them to.
 */
#include "app/agent_bridge/bridge_lines.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace ostrel::app {
namespace {

// Feeds the chunks through a real pipe, one write each, and reads every line back with a
// buffer small enough that lines straddle reads.
struct ReadOut {
  std::vector<std::string> lines;
  // Taken from end_reason() only after the reader has stopped returning lines.
  std::optional<OutputEnd> end;
  // Bytes of the over-long line the reader gave up on; 0 when output ended normally.
  std::size_t dropped_line_bytes = 0;
};

// The write end moves into the writer thread's lambda, so it is released when that thread finishes
// and the reader can reach end of output.
ReadOut read_out(const std::vector<std::string>& chunks, std::size_t buffer_size,
                 std::size_t max_line) {
  int fds[2];
  // Close-on-exec keeps both ends from being inherited by any process started while the test runs.
  EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  base::UniqueFd write_end(fds[1]);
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
  // A reader that has stopped stays stopped: one more call after the loop must still give nothing.
  EXPECT_FALSE(reader.next_line().has_value());
  out.end = reader.end_reason();
  out.dropped_line_bytes = reader.dropped_line_bytes();
  return out;
}

std::vector<std::string> read_lines(const std::vector<std::string>& chunks,
                                    std::size_t buffer_size = 4) {
  // Uses the production line limit with a 4-byte buffer, so nearly every line here crosses several
  // reads.
  return read_out(chunks, buffer_size, BRIDGE_MAX_LINE).lines;
}

using Lines = std::vector<std::string>;

TEST(LineReader, SplitsLinesByTheFramingRules) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    Lines expected;
  };
  // Only a carriage return right before a newline is stripped, even when the two arrive in
  // separate writes; a final line without a newline is still returned with any trailing carriage
  // return, and no input at all gives no lines.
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
  // The case name goes into the failure message so a failing row can be found.
  for (const auto& entry : table) EXPECT_EQ(read_lines(entry.chunks), entry.expected) << entry.name;
}

TEST(LineReader, BytesThatAreNotUtf8EndTheOutput) {
  // One write: the reader closes its end at the bad line, and a later write would hit that.
  EXPECT_EQ(read_lines({"good\nbad \xFF\nnever read\n"}), Lines{"good"});
  // A multi-byte sequence cut short at the end of output is rejected too, so only the line before
  // it is returned.
  EXPECT_EQ(read_lines({"good\nbad \xC3"}), Lines{"good"});
}

TEST(LineReader, TellsWhyTheOutputEnded) {
  EXPECT_EQ(read_out({"a\n"}, 4, BRIDGE_MAX_LINE).end, OutputEnd::ended);
  // The good line is still returned; only the end reason tells the bad line apart from a normal
  // end.
  EXPECT_EQ(read_out({"a\n\xFF\n"}, 4, BRIDGE_MAX_LINE).end, OutputEnd::not_utf8);
}

// With a 4-byte buffer and a 10-byte limit, the 25 bytes with no newline arrive as 4, 8, then 12
// held bytes; at 12 the limit is passed and the reader stops, so 12 bytes count as dropped, not
// 25. When the newline is already in hand, the count is the line's exact 11 bytes.
TEST(LineReader, ALineLongerThanTheLimitEndsTheOutputUnkept) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    Lines expected;
    OutputEnd end;
    std::size_t dropped_line_bytes;
  };
  // Exactly the limit is still kept, with or without a closing newline; the limit counts the bytes
  // before the newline.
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

// One line of the companion's output as the reader sees it, in words.
std::string described(const BridgeLine& line) {
  // One overload for each kind of BridgeLine; a reply prints "result" with its value when reply
  // holds one, otherwise "error" with the error value, both written through write_json.
  struct Describe {
    std::string operator()(const BridgeResponse& response) const {
      return "reply " + std::to_string(response.id) + (response.reply ? " result " : " error ") +
             base::write_json(response.reply ? *response.reply : response.reply.error());
    }
    std::string operator()(const BridgeNotification& notification) const {
      return "event " + base::write_json(notification.event);
    }
    std::string operator()(IgnoredLine /*ignored*/) const { return "ignored"; }
    std::string operator()(UnreadableLine /*unreadable*/) const { return "unreadable"; }
  };
  // Turns whichever alternative the line holds into the words the table below compares against.
  return std::visit(Describe{}, line);
}

TEST(BridgeRequest, IsOneCompactLineWithItsKeysSortedAtEveryDepth) {
  struct Case {
    const char* name;
    BridgeRequest request;
    std::string line;
  };
  const std::vector<Case> table = {
      {"params and context left out",
       {1, "echo", nullptr, nullptr},
       "{\"action\":\"echo\",\"context\":{},\"id\":1,\"params\":{}}\n"},
      {"values other than null are sent unchanged",
       {2, "", base::Json::array(), 0},
       "{\"action\":\"\",\"context\":0,\"id\":2,\"params\":[]}\n"},
      {"empty text and false",
       {3, "a", "", false},
       "{\"action\":\"a\",\"context\":false,\"id\":3,\"params\":\"\"}\n"},
      {"nested objects sorted",
       {4, "run", base::Json::parse(R"({"b":1,"a":{"z":[1,{"y":2,"x":null}]}})"),
        base::Json::parse(R"({"session":"s","cwd":"/w"})")},
       R"({"action":"run","context":{"cwd":"/w","session":"s"},"id":4,)"
       R"("params":{"a":{"z":[1,{"x":null,"y":2}]},"b":1}})"
       "\n"},
      {"only quotation mark, reverse solidus and control characters escaped",
       {5, "q\"b\\s/\b\f\n\r\t\x01\x1f\x7f \xC3\xA9 \xF0\x9F\x98\x80", nullptr,
        base::Json{{"k\n", "\xE2\x80\xA8"}}},
       "{\"action\":\"q\\\"b\\\\s/\\b\\f\\n\\r\\t\\u0001\\u001f\x7f \xC3\xA9 \xF0\x9F\x98\x80\","
       "\"context\":{\"k\\n\":\"\xE2\x80\xA8\"},\"id\":5,\"params\":{}}\n"},
      {"the largest id",
       {18446744073709551615U, "x", nullptr, nullptr},
       "{\"action\":\"x\",\"context\":{},\"id\":18446744073709551615,\"params\":{}}\n"},
  };
  // The request's own line() is compared byte for byte, newline included.
  for (const auto& entry : table) EXPECT_EQ(entry.request.line(), entry.line) << entry.name;
}

TEST(BridgeLine, SaysWhatEachLineOfTheCompanionsOutputIs) {
  // 128 nested arrays are more than the parser takes, so that line is unreadable, while 127 still
  // parse and are merely ignored as not an object.
  const std::string deep = std::string(128, '[') + std::string(128, ']');
  const std::string deepest_readable = std::string(127, '[') + std::string(127, ']');
  struct Case {
    std::string line;
    std::string meaning;
  };
  // An id must be written as a plain non-negative integer that fits 64 bits: -0, 1.0 and 1e0 are
  // ignored even though their values equal integers.
  const std::vector<Case> table = {
      // Replies: an error, even null, wins over a result; no result is null.
      {R"({"id":3,"result":{"b":1,"a":[2]}})", R"(reply 3 result {"a":[2],"b":1})"},
      {R"({"id":3,"result":null})", "reply 3 result null"},
      {R"({"id":3})", "reply 3 result null"},
      {R"({"id":3,"error":null,"result":5})", "reply 3 error null"},
      {R"({"result":5,"error":{"code":"x"},"id":3,"other":1})", R"(reply 3 error {"code":"x"})"},
      {" \t{\"id\":7,\"result\":1}\r ", "reply 7 result 1"},
      {R"({"id":0,"result":1})", "reply 0 result 1"},
      {R"({"id":18446744073709551615,"result":1})", "reply 18446744073709551615 result 1"},
      // Ids of any other form make no reply.
      {R"({"id":-1,"result":1})", "ignored"},
      {R"({"id":-0,"result":1})", "ignored"},
      {R"({"id":1.0,"result":1})", "ignored"},
      {R"({"id":1e0,"result":1})", "ignored"},
      {R"({"id":18446744073709551616,"result":1})", "ignored"},
      {R"({"id":"1","result":1})", "ignored"},
      {R"({"id":null,"result":1})", "ignored"},
      // An event is a notification, also beside an id.
      {R"({"event":{"b":1,"a":2}})", R"(event {"a":2,"b":1})"},
      {R"({"event":null})", "event null"},
      {R"({"id":1,"event":"with id","result":2})", R"(event "with id")"},
      // Values that ask nothing.
      {R"([{"id":1}])", "ignored"},
      {"1", "ignored"},
      {"null", "ignored"},
      {R"({"other":1})", "ignored"},
      {deepest_readable, "ignored"},
      // Not exactly one JSON value.
      {"", "unreadable"},
      {"  ", "unreadable"},
      {"not json", "unreadable"},
      {R"({"a":1} {"b":2})", "unreadable"},
      {R"({"id":1,"result":1} x)", "unreadable"},
      {R"({"id":)", "unreadable"},
      {deep, "unreadable"},
  };
  for (const auto& entry : table) {
    // The raw line is printed on failure since it is the clearest name for each row.
    EXPECT_EQ(described(parse_bridge_line(entry.line)), entry.meaning) << entry.line;
  }
}

}  // namespace
}  // namespace ostrel::app
