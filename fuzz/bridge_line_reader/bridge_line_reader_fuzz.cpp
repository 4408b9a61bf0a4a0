// The companion's output framing: lines from a real pipe, read through buffers of every small
// size, must be exactly the lines a plain split gives, up to the first one that is not valid
// UTF-8. The UTF-8 check is held against the hand-over decoder's repair, which must leave
// valid text unchanged and change anything else.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/agent_bridge/bridge_lines.hpp"
#include "base/text/utf8.hpp"
#include "support/fuzz_support.hpp"

namespace {

using ostrel::fuzz::require;

// Lines as the framing rules define them: "\n" ends a line and takes one "\r" before it; a
// last line without "\n" counts when it is not empty.
std::vector<std::string> expected_lines(std::string_view stream) {
  std::vector<std::string> lines;
  while (!stream.empty()) {
    const std::size_t newline = stream.find('\n');
    if (newline == std::string_view::npos) {
      lines.emplace_back(stream);
      break;
    }
    std::string_view line = stream.substr(0, newline);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    stream.remove_prefix(newline + 1);
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!ostrel::base::is_valid_utf8(lines[i])) {
      lines.resize(i);
      break;
    }
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the buffer size, so line ends fall on every buffer boundary.
  const std::size_t buffer_size = data[0] % 64 + 1;
  const std::string_view stream = ostrel::fuzz::as_text(data + 1, size - 1);

  require(ostrel::base::is_valid_utf8(stream) ==
              (ostrel::base::replace_invalid_utf8(stream) == stream),
          "the UTF-8 check and the UTF-8 repair disagree");

  ostrel::base::UniqueFd output = ostrel::fuzz::pipe_holding(stream);
  if (!output) return 0;
  ostrel::app::LineReader reader(std::move(output), buffer_size, ostrel::app::BRIDGE_MAX_LINE);
  std::vector<std::string> lines;
  while (std::optional<std::string> line = reader.next_line()) lines.push_back(std::move(*line));
  require(!reader.next_line(), "a line came after the end of the output");
  require(lines == expected_lines(stream), "the lines read differ from the framing rules");
  return 0;
}
