/*
 * Turns a later start's working directory and arguments into a hand-over payload and back, and
 * wraps a payload in the length-prefixed frame sent over the socket. Encoding joins the
 * UTF-8-cleaned pieces with NULs. Decoding cleans the bytes again, splits them by the separator of
 * the message kind and takes the first piece as the working directory.
 */
#include "components/single_instance/handover_message.hpp"

#include "base/text/utf8.hpp"

namespace ostrel::components::single_instance {
namespace {

constexpr char ARGUMENT_SEPARATOR = '\0';
constexpr char PIPE_SEPARATOR = '|';

// Always yields at least one piece: empty text gives one empty string, and a trailing separator
// gives an empty last piece, so "a\0b\0" splits into "a", "b" and "".
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      pieces.emplace_back(text.substr(start));
      return pieces;
    }
    pieces.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// front() is always there because split never returns an empty vector; a payload with no separator
// gives a start with no arguments.
SecondStart from_pieces(std::vector<std::string> pieces) {
  SecondStart start;
  start.working_directory = std::move(pieces.front());
  start.arguments.assign(std::make_move_iterator(pieces.begin() + 1),
                         std::make_move_iterator(pieces.end()));
  return start;
}

// Little-endian: 0x01020304 is appended as the bytes 04 03 02 01.
void put_u32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFFU);
}

// Builds the value from the fourth byte down, the inverse of put_u32; the view must hold at least
// four bytes.
std::uint32_t get_u32(std::string_view bytes) {
  std::uint32_t value = 0;
  for (int index = 3; index >= 0; --index) {
    value = (value << 8) | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(index)]);
  }
  return value;
}

}  // namespace

std::string encode_handover_payload(std::string_view working_directory,
                                    const std::vector<std::string>& arguments) {
  std::string payload = base::replace_invalid_utf8(working_directory);
  for (const auto& argument : arguments) {
    payload += ARGUMENT_SEPARATOR;
    payload += base::replace_invalid_utf8(argument);
  }
  return payload;
}

std::optional<SecondStart> decode_handover_payload(std::uint32_t kind, std::string_view payload) {
  const std::string text = base::replace_invalid_utf8(payload);
  if (kind == KIND_ARGUMENTS) return from_pieces(split(text, ARGUMENT_SEPARATOR));
  if (kind == KIND_PIPE_SEPARATED) {
    // The older form uses only the text before the first NUL; when there is none, npos keeps the
    // whole text.
    const std::string_view first = std::string_view(text).substr(0, text.find(ARGUMENT_SEPARATOR));
    return from_pieces(split(first, PIPE_SEPARATOR));
  }
  return std::nullopt;
}

std::string encode_frame(std::uint32_t kind, std::string_view payload) {
  std::string frame;
  frame.reserve(FRAME_HEADER_SIZE + payload.size());
  put_u32(frame, kind);
  put_u32(frame, static_cast<std::uint32_t>(payload.size()));
  frame += payload;
  return frame;
}

FrameHeader decode_frame_header(std::string_view bytes) {
  return {.kind = get_u32(bytes.substr(0, 4)), .payload_size = get_u32(bytes.substr(4, 4))};
}

}  // namespace ostrel::components::single_instance
