#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/agent_bridge/pending_calls.hpp"
#include "base/json/json.hpp"
#include "base/process/unique_fd.hpp"

namespace ostrel::app {

// The application event that carries the companion's notifications to the pages.
inline constexpr std::string_view BRIDGE_EVENT = "ai-bridge-event";

// One request, as the program writes it to the companion's input.
struct BridgeRequest {
  std::uint64_t id = 0;
  std::string action;
  // Null, which is what the page's missing value becomes, is written as {}.
  base::Json params;
  base::Json context;

  // {"action","context","id","params"} on one line ended by "\n": compact, with the keys of
  // every object sorted, and only '"', '\' and control characters escaped.
  std::string line() const;
};

// The companion's answer to the call with `id`.
struct BridgeResponse {
  std::uint64_t id = 0;
  // A failure with the "error" member's value whenever that member is there, null included;
  // otherwise a success with the "result" member's value, or null without one.
  BridgeReply reply;
};

// Something the companion tells the pages: the "event" member's value, any JSON value.
struct BridgeNotification {
  base::Json event;
};

// A JSON value that asks nothing of the program: not an object, or an object with neither
// "event" nor an id of a reply's form.
struct IgnoredLine {};

// A line that is not exactly one JSON value with only white space around it.
struct UnreadableLine {};

using BridgeLine = std::variant<BridgeResponse, BridgeNotification, IgnoredLine, UnreadableLine>;

// What one line of the companion's output says. An "event" member makes a notification even
// beside an "id". Only an unsigned integer written without sign, fraction or exponent, and
// at most 18446744073709551615, is an id.
BridgeLine parse_bridge_line(std::string_view line);

// Each reader's buffer; lines may be longer.
inline constexpr std::size_t BRIDGE_READ_BUFFER_SIZE = 8192;
// A longer line is not kept: it ends that output as bytes that are not UTF-8 do, so whatever
// a companion writes, the bridge holds at most about this much of it.
inline constexpr std::size_t BRIDGE_MAX_LINE = 64U * 1024U * 1024U;

// Why a companion's output is no longer read.
enum class OutputEnd {
  // The output ended; only this one means the companion closed it.
  ended,
  read_failed,
  not_utf8,
  // A line grew past the reader's limit before its end; it is not kept.
  line_too_long,
};

// Reads the lines a companion writes: "\n" ends a line and takes a "\r" just before it along;
// the last line may end without "\n"; a line longer than `max_line` bytes ends the output.
// A line of more than 1 MiB is given room for `max_line` bytes at once.
class LineReader {
 public:
  LineReader(base::UniqueFd fd, std::size_t buffer_size, std::size_t max_line);

  // The next line, or none once the output has ended, a read failed, a line was not valid
  // UTF-8 or too long. The descriptor and the buffer are released then.
  std::optional<std::string> next_line();

  // Set once next_line has given none.
  std::optional<OutputEnd> end_reason() const noexcept { return end_reason_; }
  // How much of the last line had been read when it was given up as too long.
  std::size_t dropped_line_bytes() const noexcept { return dropped_line_bytes_; }

 private:
  std::optional<std::string> end(OutputEnd reason);
  void append(std::string& line, const char* begin, const char* stop) const;

  base::UniqueFd fd_;
  std::vector<char> buffer_;
  std::size_t max_line_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  std::optional<OutputEnd> end_reason_;
  std::size_t dropped_line_bytes_ = 0;
};

}  // namespace ostrel::app
