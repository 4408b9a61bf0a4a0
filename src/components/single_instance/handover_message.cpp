#include "components/single_instance/handover_message.hpp"

namespace ostrel::components::single_instance {
namespace {

constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";
constexpr char ARGUMENT_SEPARATOR = '\0';
constexpr char PIPE_SEPARATOR = '|';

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

SecondStart from_pieces(std::vector<std::string> pieces) {
  SecondStart start;
  start.working_directory = std::move(pieces.front());
  start.arguments.assign(std::make_move_iterator(pieces.begin() + 1),
                         std::make_move_iterator(pieces.end()));
  return start;
}

void put_u32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFFU);
}

std::uint32_t get_u32(std::string_view bytes) {
  std::uint32_t value = 0;
  for (int index = 3; index >= 0; --index) {
    value = (value << 8) | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(index)]);
  }
  return value;
}

}  // namespace

// The decoder of the Encoding Standard: a sequence is cut at the first byte that cannot
// continue it, and that byte is looked at again as the start of the next one.
std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t needed = 0;
  std::size_t seen = 0;
  std::size_t sequence_start = 0;
  std::uint8_t lower = 0x80;
  std::uint8_t upper = 0xBF;
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    const auto byte = static_cast<std::uint8_t>(bytes[index]);
    if (needed == 0) {
      sequence_start = index;
      if (byte <= 0x7F) {
        out += static_cast<char>(byte);
      } else if (byte >= 0xC2 && byte <= 0xDF) {
        needed = 1;
      } else if (byte >= 0xE0 && byte <= 0xEF) {
        if (byte == 0xE0) lower = 0xA0;
        if (byte == 0xED) upper = 0x9F;
        needed = 2;
      } else if (byte >= 0xF0 && byte <= 0xF4) {
        if (byte == 0xF0) lower = 0x90;
        if (byte == 0xF4) upper = 0x8F;
        needed = 3;
      } else {
        out += REPLACEMENT_CHARACTER;
      }
      continue;
    }
    if (byte < lower || byte > upper) {
      needed = 0;
      seen = 0;
      lower = 0x80;
      upper = 0xBF;
      out += REPLACEMENT_CHARACTER;
      --index;
      continue;
    }
    lower = 0x80;
    upper = 0xBF;
    if (++seen == needed) {
      out += bytes.substr(sequence_start, index + 1 - sequence_start);
      needed = 0;
      seen = 0;
    }
  }
  if (needed != 0) out += REPLACEMENT_CHARACTER;
  return out;
}

std::string encode_handover_payload(std::string_view working_directory,
                                    const std::vector<std::string>& arguments) {
  std::string payload = to_valid_utf8(working_directory);
  for (const auto& argument : arguments) {
    payload += ARGUMENT_SEPARATOR;
    payload += to_valid_utf8(argument);
  }
  return payload;
}

std::optional<SecondStart> decode_handover_payload(std::uint32_t kind, std::string_view payload) {
  const std::string text = to_valid_utf8(payload);
  if (kind == KIND_ARGUMENTS) return from_pieces(split(text, ARGUMENT_SEPARATOR));
  if (kind == KIND_PIPE_SEPARATED) {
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
