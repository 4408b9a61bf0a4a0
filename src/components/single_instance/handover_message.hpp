#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::components::single_instance {

// Message kinds a running instance understands: the NUL-separated form a later start sends,
// and an older '|'-separated form that is still accepted.
inline constexpr std::uint32_t KIND_ARGUMENTS = 0x607;
inline constexpr std::uint32_t KIND_PIPE_SEPARATED = 0x606;

// What a later start hands over.
struct SecondStart {
  std::string working_directory;
  // The later start's arguments, its program path first.
  std::vector<std::string> arguments;
  bool operator==(const SecondStart&) const = default;
};

// The working directory (empty when unknown), then a NUL and each argument; UTF-8 with
// U+FFFD for malformed sequences, no terminating NUL.
std::string encode_handover_payload(std::string_view working_directory,
                                    const std::vector<std::string>& arguments);

// Absent for a kind that is neither of the two above.
std::optional<SecondStart> decode_handover_payload(std::uint32_t kind, std::string_view payload);

// On the socket a message is an 8-byte header (kind, then payload length, both unsigned 32-bit
// little-endian) followed by the payload; the running instance answers with one byte.
inline constexpr std::size_t FRAME_HEADER_SIZE = 8;
inline constexpr std::uint8_t HANDOVER_ANSWER = 1;
// Far above any real command line; a longer message is dropped unread.
inline constexpr std::uint32_t MAX_HANDOVER_PAYLOAD = 8U * 1024U * 1024U;

struct FrameHeader {
  std::uint32_t kind = 0;
  std::uint32_t payload_size = 0;
};

std::string encode_frame(std::uint32_t kind, std::string_view payload);
// Reads the first FRAME_HEADER_SIZE bytes.
FrameHeader decode_frame_header(std::string_view bytes);

}  // namespace ostrel::components::single_instance
