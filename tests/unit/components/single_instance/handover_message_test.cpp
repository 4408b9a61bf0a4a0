/*
 * Tests the payload a second start hands to the running instance, and the frame carrying it.
 * Encoding writes the working directory, then a NUL before each argument, with no trailing NUL.
 * Invalid UTF-8 becomes the replacement sequence when encoding and when decoding. Decoding knows a
 * NUL-separated arguments kind and a pipe-separated kind that stops at its first NUL, and yields
 * nothing for other kinds.
 */
#include "components/single_instance/handover_message.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::components::single_instance {
namespace {

using namespace std::string_literals;

// The UTF-8 bytes of the replacement character that invalid input turns into.
const std::string FFFD = "\xEF\xBF\xBD";

TEST(EncodeHandoverPayload, PutsTheWorkingDirectoryFirstAndANulBeforeEachArgument) {
  EXPECT_EQ(encode_handover_payload("/home/ada", {"/opt/ostrel/ostrel", "ostrel://x/y?a=1#b"}),
            "/home/ada\0/opt/ostrel/ostrel\0ostrel://x/y?a=1#b"s);
}

TEST(EncodeHandoverPayload, KeepsEmptyTextsAndEndsWithoutNul) {
  EXPECT_EQ(encode_handover_payload("", {}), "");
  // Two empty arguments give two NULs, so the argument count equals the NUL count and empty texts
  // survive.
  EXPECT_EQ(encode_handover_payload("", {"", ""}), "\0\0"s);
  EXPECT_EQ(encode_handover_payload("/w", {"prog"}), "/w\0prog"s);
}

TEST(EncodeHandoverPayload, ReplacesInvalidUtf8) {
  EXPECT_EQ(encode_handover_payload("/w\xFF", {"a\xC3"}), "/w" + FFFD + "\0a"s + FFFD);
}

TEST(DecodeHandoverPayload, SplitsTheNulSeparatedKindAtEveryNul) {
  const auto start = decode_handover_payload(KIND_ARGUMENTS, "/home/ada\0prog\0\0ostrel://x"s);
  ASSERT_TRUE(start);
  EXPECT_EQ(start->working_directory, "/home/ada");
  EXPECT_EQ(start->arguments, (std::vector<std::string>{"prog", "", "ostrel://x"}));
}

TEST(DecodeHandoverPayload, ReadsAnEmptyPayloadAsNoDirectoryAndNoArguments) {
  EXPECT_EQ(decode_handover_payload(KIND_ARGUMENTS, ""), (SecondStart{"", {}}));
}

TEST(DecodeHandoverPayload, RoundTripsWhatWasEncoded) {
  const SecondStart start{"/tmp/a b", {"/usr/bin/ostrel", "ostrel://open", "--flag=é"}};
  EXPECT_EQ(decode_handover_payload(
                KIND_ARGUMENTS, encode_handover_payload(start.working_directory, start.arguments)),
            start);
}

TEST(DecodeHandoverPayload, ReplacesInvalidUtf8InTheReceivedText) {
  EXPECT_EQ(decode_handover_payload(KIND_ARGUMENTS, "\xFF\0a\xE2"s),
            (SecondStart{FFFD, {"a" + FFFD}}));
}

TEST(DecodeHandoverPayload, SplitsThePipeKindAtPipesUpToTheFirstNul) {
  EXPECT_EQ(decode_handover_payload(KIND_PIPE_SEPARATED, "/home/ada|prog|ostrel://x\0ignored|y"s),
            (SecondStart{"/home/ada", {"prog", "ostrel://x"}}));
  EXPECT_EQ(decode_handover_payload(KIND_PIPE_SEPARATED, "only"), (SecondStart{"only", {}}));
}

TEST(DecodeHandoverPayload, IgnoresOtherKinds) {
  // 0x605 sits beside the two known kinds, which the frame test shows are 0x607 and 0x606, and is
  // still refused.
  EXPECT_FALSE(decode_handover_payload(0x605, "a\0b"s));
  EXPECT_FALSE(decode_handover_payload(0, ""));
}

TEST(Frame, HeaderIsKindThenLengthLittleEndian) {
  // Kind bytes 07 06 00 00, then length 02 00 00 00 for the two payload bytes.
  EXPECT_EQ(encode_frame(KIND_ARGUMENTS, "xy"), "\x07\x06\0\0\x02\0\0\0xy"s);
  const FrameHeader header = decode_frame_header("\x06\x06\0\0\x00\x01\x02\x03"s);
  EXPECT_EQ(header.kind, KIND_PIPE_SEPARATED);
  // Bytes 00 01 02 03 read least significant first give 0x03020100.
  EXPECT_EQ(header.payload_size, 0x03020100U);
}

}  // namespace
}  // namespace ostrel::components::single_instance
