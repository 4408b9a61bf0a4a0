#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace ostrel::base::minisign {

using KeyId = std::array<std::uint8_t, 8>;

struct PublicKey {
  KeyId key_id{};
  std::array<std::uint8_t, 32> key{};
};

enum class Algorithm {
  Legacy,     // "Ed": the signature covers the file itself
  Prehashed,  // "ED": the signature covers the file's BLAKE2b-512 hash
};

struct Signature {
  Algorithm algorithm = Algorithm::Prehashed;
  KeyId key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;  // without its "trusted comment: " prefix
  std::array<std::uint8_t, 64> global_signature{};
};

// A public-key file: its untrusted comment line, then its Base64 key line.
tl::expected<PublicKey, std::string> parse_public_key(std::string_view file_text);

// A signature file: untrusted comment, Base64 signature, trusted comment, Base64 global
// signature; one line each.
tl::expected<Signature, std::string> parse_signature(std::string_view file_text);

// Checks the key id, the signature over the file and the global signature over the
// signature and the trusted comment.
tl::expected<void, std::string> verify(const PublicKey& key, const Signature& signature,
                                       std::span<const std::uint8_t> file);

// The key id as minisign shows it: 16 upper-case hex digits of the little-endian number.
std::string format_key_id(const KeyId& key_id);

}  // namespace ostrel::base::minisign
