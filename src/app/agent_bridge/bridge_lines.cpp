#include "app/agent_bridge/bridge_lines.hpp"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>

#include "base/text/utf8.hpp"

namespace ostrel::app {
namespace {

using base::Json;

// A value the page left out is sent as an empty object.
std::string member_text(const Json& value) {
  return value.is_null() ? std::string("{}") : base::write_json(value);
}

// Past this, a line gets room up to the limit at once: a block that large is mapped apart from
// the heap and only the pages written to become resident, so no growing copy doubles what is
// held and no freed smaller block stays behind in the heap.
constexpr std::size_t LARGE_LINE = 1024U * 1024U;

}  // namespace

std::string BridgeRequest::line() const {
  // The members in the order of their keys, which is how the program writes every object.
  std::string text = "{\"action\":";
  text += base::write_json(Json(action));
  text += ",\"context\":";
  text += member_text(context);
  text += ",\"id\":";
  text += std::to_string(id);
  text += ",\"params\":";
  text += member_text(params);
  text += "}\n";
  return text;
}

BridgeLine parse_bridge_line(std::string_view line) {
  auto value = base::read_json(line);
  if (!value) return UnreadableLine{};
  if (!value->is_object()) return IgnoredLine{};
  if (const auto event = value->find("event"); event != value->end()) {
    return BridgeNotification{std::move(*event)};
  }
  const auto id = value->find("id");
  if (id == value->end() || !id->is_number_unsigned()) return IgnoredLine{};
  BridgeResponse response{id->get<std::uint64_t>(), Json(nullptr)};
  if (const auto error = value->find("error"); error != value->end()) {
    response.reply = tl::unexpected(std::move(*error));
  } else if (const auto result = value->find("result"); result != value->end()) {
    response.reply = std::move(*result);
  }
  return response;
}

LineReader::LineReader(base::UniqueFd fd, std::size_t buffer_size, std::size_t max_line)
    : fd_(std::move(fd)), buffer_(buffer_size), max_line_(max_line) {}

void LineReader::append(std::string& line, const char* begin, const char* stop) const {
  const std::size_t needed = line.size() + static_cast<std::size_t>(stop - begin);
  if (needed > line.capacity()) {
    const std::size_t room = needed > LARGE_LINE ? max_line_ : std::bit_ceil(needed);
    line.reserve(std::min(room, max_line_));
  }
  line.append(begin, stop);
}

std::optional<std::string> LineReader::next_line() {
  if (!fd_) return std::nullopt;
  std::string line;
  while (true) {
    const char* begin = buffer_.data() + start_;
    const char* stop = buffer_.data() + end_;
    const char* newline = std::find(begin, stop, '\n');
    const std::size_t kept = line.size() + static_cast<std::size_t>(newline - begin);
    if (kept > max_line_) {
      dropped_line_bytes_ = kept;
      return end(OutputEnd::line_too_long);
    }
    if (newline != stop) {
      append(line, begin, newline);
      start_ += static_cast<std::size_t>(newline - begin) + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      break;
    }
    append(line, begin, stop);
    start_ = end_ = 0;

    ssize_t count = 0;
    do {
      count = ::read(fd_.get(), buffer_.data(), buffer_.size());
    } while (count < 0 && errno == EINTR);
    if (count < 0) return end(OutputEnd::read_failed);
    if (count == 0 && line.empty()) return end(OutputEnd::ended);
    if (count == 0) break;
    end_ = static_cast<std::size_t>(count);
  }
  if (!base::is_valid_utf8(line)) return end(OutputEnd::not_utf8);
  return line;
}

std::optional<std::string> LineReader::end(OutputEnd reason) {
  fd_.reset();
  buffer_ = {};
  start_ = end_ = 0;
  end_reason_ = reason;
  return std::nullopt;
}

}  // namespace ostrel::app
