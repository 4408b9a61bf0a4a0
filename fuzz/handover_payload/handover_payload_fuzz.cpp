// The second start's hand-over on any bytes: the frame header reads back what was framed, the
// payload decodes into valid UTF-8 pieces, and a NUL-separated payload encodes back to itself
// once repaired.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text/utf8.hpp"
#include "components/single_instance/handover_message.hpp"
#include "support/fuzz_support.hpp"

namespace {

namespace handover = ostrel::components::single_instance;
using ostrel::fuzz::require;

// Mostly the two kinds a running instance understands, sometimes any other.
std::uint32_t kind_from(std::uint8_t byte) {
  switch (byte % 4) {
    case 0:
      return handover::KIND_ARGUMENTS;
    case 1:
      return handover::KIND_PIPE_SEPARATED;
    default:
      return 0x600U + byte;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint32_t kind = kind_from(data[0]);
  const std::string_view payload = ostrel::fuzz::as_text(data + 1, size - 1);

  const std::string frame = handover::encode_frame(kind, payload);
  const handover::FrameHeader header = handover::decode_frame_header(frame);
  require(header.kind == kind && header.payload_size == payload.size(),
          "a frame header reads back differently");
  require(std::string_view(frame).substr(handover::FRAME_HEADER_SIZE) == payload,
          "a frame does not carry its payload");

  const std::string repaired = ostrel::base::replace_invalid_utf8(payload);
  require(ostrel::base::is_valid_utf8(repaired), "the repair left bytes that are not UTF-8");
  require(ostrel::base::replace_invalid_utf8(repaired) == repaired, "the repair changed valid text");

  const auto start = handover::decode_handover_payload(kind, payload);
  const bool known = kind == handover::KIND_ARGUMENTS || kind == handover::KIND_PIPE_SEPARATED;
  require(start.has_value() == known, "a message kind was misread");
  if (!start) return 0;
  require(ostrel::base::is_valid_utf8(start->working_directory), "a folder that is not UTF-8");
  for (const auto& argument : start->arguments) {
    require(ostrel::base::is_valid_utf8(argument), "an argument that is not UTF-8");
  }
  if (kind == handover::KIND_ARGUMENTS) {
    require(
        handover::encode_handover_payload(start->working_directory, start->arguments) == repaired,
        "a hand-over does not encode back to its payload");
  }
  return 0;
}
