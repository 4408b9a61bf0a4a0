/*
 * Parses minisign public-key and signature files into fixed-size fields. Each parser splits the
 * text into lines and checks the line count and the comment prefixes. It then Base64-decodes the
 * data lines to an exact byte count, checks the two-byte algorithm tag and copies the key id, key
 * or signature out by offset. The first check that fails decides the error message.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/base64/base64.hpp"
#include "base/minisign/minisign.hpp"

namespace ostrel::base::minisign {
namespace {

constexpr std::string_view UNTRUSTED_COMMENT_PREFIX = "untrusted comment:";
constexpr std::string_view TRUSTED_COMMENT_PREFIX = "trusted comment: ";
constexpr std::string_view KEY_ALGORITHM = "Ed";
constexpr std::string_view LEGACY_ALGORITHM = "Ed";
constexpr std::string_view PREHASHED_ALGORITHM = "ED";

constexpr std::string_view NOT_A_PUBLIC_KEY =
    "the public key is not a minisign public key: expected a comment line and a key line";
constexpr std::string_view NOT_A_SIGNATURE =
    "the signature is not a minisign signature: expected an untrusted comment, a signature, a "
    "trusted comment and a global signature line";
constexpr std::string_view BAD_KEY_LINE = "the key line of the public key is not valid";
constexpr std::string_view BAD_SIGNATURE_LINE = "the signature line of the signature is not valid";
constexpr std::string_view BAD_GLOBAL_SIGNATURE_LINE =
    "the global signature line of the signature is not valid";
constexpr std::string_view UNSUPPORTED_KEY_ALGORITHM =
    "the public key uses an unsupported algorithm";
constexpr std::string_view UNSUPPORTED_SIGNATURE_ALGORITHM =
    "the signature uses an unsupported algorithm";

constexpr std::size_t ALGORITHM_SIZE = 2;
// Decoded line layout: 2 algorithm bytes, then the 8-byte key id, then either 32 key bytes (42 in
// all) or 64 signature bytes (74 in all).
constexpr std::size_t PUBLIC_KEY_LINE_SIZE = ALGORITHM_SIZE + sizeof(KeyId) + 32;
constexpr std::size_t SIGNATURE_LINE_SIZE = ALGORITHM_SIZE + sizeof(KeyId) + 64;
constexpr std::size_t GLOBAL_SIGNATURE_SIZE = 64;

// Lines without their "\n" or "\r\n"; one final line break is allowed.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // Example: "a\r\nb\n" gives ["a", "b"], while "a\n\n" gives ["a", ""], so a second final break
    // counts as an empty line. Empty text gives no lines.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

template <std::size_t N>
void copy_bytes(std::string_view from, std::array<std::uint8_t, N>& to) {
  // Copies exactly N bytes. Callers only pass slices of a line already checked against its full
  // decoded size, so there are always enough.
  std::copy_n(from.begin(), N, to.begin());
}

tl::expected<std::string, std::string> decode_line(std::string_view line, std::size_t size,
                                                   std::string_view error) {
  auto decoded = decode_base64(line);
  // Invalid Base64 and a wrong length give the same message.
  if (!decoded || decoded->size() != size) return tl::unexpected(std::string(error));
  return decoded;
}

}  // namespace

tl::expected<PublicKey, std::string> parse_public_key(std::string_view file_text) {
  const auto lines = split_lines(file_text);
  // The untrusted comment is checked for its prefix only; its text is not used.
  if (lines.size() != 2 || !lines[0].starts_with(UNTRUSTED_COMMENT_PREFIX)) {
    return tl::unexpected(std::string(NOT_A_PUBLIC_KEY));
  }
  const auto decoded = decode_line(lines[1], PUBLIC_KEY_LINE_SIZE, BAD_KEY_LINE);
  if (!decoded) return tl::unexpected(decoded.error());
  const std::string_view bytes = *decoded;
  if (bytes.substr(0, ALGORITHM_SIZE) != KEY_ALGORITHM) {
    return tl::unexpected(std::string(UNSUPPORTED_KEY_ALGORITHM));
  }
  PublicKey key;
  copy_bytes(bytes.substr(ALGORITHM_SIZE), key.key_id);
  copy_bytes(bytes.substr(ALGORITHM_SIZE + sizeof(KeyId)), key.key);
  return key;
}

tl::expected<Signature, std::string> parse_signature(std::string_view file_text) {
  const auto lines = split_lines(file_text);
  if (lines.size() != 4 || !lines[0].starts_with(UNTRUSTED_COMMENT_PREFIX) ||
      !lines[2].starts_with(TRUSTED_COMMENT_PREFIX)) {
    return tl::unexpected(std::string(NOT_A_SIGNATURE));
  }
  const auto decoded = decode_line(lines[1], SIGNATURE_LINE_SIZE, BAD_SIGNATURE_LINE);
  if (!decoded) return tl::unexpected(decoded.error());
  // Both data lines are decoded before the algorithm is checked, so a bad global signature line is
  // reported ahead of an unsupported algorithm.
  const auto global = decode_line(lines[3], GLOBAL_SIGNATURE_SIZE, BAD_GLOBAL_SIGNATURE_LINE);
  if (!global) return tl::unexpected(global.error());
  const std::string_view bytes = *decoded;
  Signature signature;
  const std::string_view algorithm = bytes.substr(0, ALGORITHM_SIZE);
  // A signature may use either variant, while a public key accepts only "Ed", which is also the
  // legacy tag.
  if (algorithm == PREHASHED_ALGORITHM) {
    signature.algorithm = Algorithm::Prehashed;
  } else if (algorithm == LEGACY_ALGORITHM) {
    signature.algorithm = Algorithm::Legacy;
  } else {
    return tl::unexpected(std::string(UNSUPPORTED_SIGNATURE_ALGORITHM));
  }
  copy_bytes(bytes.substr(ALGORITHM_SIZE), signature.key_id);
  copy_bytes(bytes.substr(ALGORITHM_SIZE + sizeof(KeyId)), signature.signature);
  // Kept byte for byte after its prefix, since verify checks it together with the signature.
  signature.trusted_comment = std::string(lines[2].substr(TRUSTED_COMMENT_PREFIX.size()));
  copy_bytes(std::string_view(*global), signature.global_signature);
  return signature;
}

// Written as the minisign tool writes it: upper-case hex without leading zeros.
std::string format_key_id(const KeyId& key_id) {
  std::uint64_t value = 0;
  // Bytes are folded from last to first, so the first byte ends up least significant. For example,
  // 34 12 00 00 00 00 00 00 reads as 0x1234 and is written "1234".
  for (auto byte = key_id.rbegin(); byte != key_id.rend(); ++byte) {
    value = (value << 8U) | *byte;
  }
  return fmt::format("{:X}", value);
}

}  // namespace ostrel::base::minisign
