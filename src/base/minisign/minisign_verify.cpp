/*
 * Verifies a parsed minisign signature against a public key and the file's bytes. The checks run
 * in order: libsodium initialisation, the key id match, and the Ed25519 signature over the file or
 * its BLAKE2b hash. Last comes the global signature over the signature followed by the trusted
 * comment. The first failure is returned as its message.
 */
#include <fmt/format.h>
#include <sodium.h>

#include <vector>

#include "base/minisign/minisign.hpp"

namespace ostrel::base::minisign {
namespace {

constexpr std::string_view KEY_ID_MISMATCH =
    "the signature was made with key id {} but the public key has key id {}";
constexpr std::string_view BAD_SIGNATURE = "the signature does not match the file";
constexpr std::string_view BAD_GLOBAL_SIGNATURE =
    "the signature of the trusted comment is not valid";

constexpr std::string_view SODIUM_UNAVAILABLE = "libsodium could not be initialised";

bool sodium_ready() {
  // Runs sodium_init once. It returns 1 when libsodium is already initialised, which also counts
  // as ready.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

bool ed25519_valid(const std::array<std::uint8_t, 64>& signature, const std::uint8_t* message,
                   std::size_t size, const PublicKey& key) {
  return crypto_sign_verify_detached(signature.data(), message, size, key.key.data()) == 0;
}

}  // namespace

tl::expected<void, std::string> verify(const PublicKey& key, const Signature& signature,
                                       std::span<const std::uint8_t> file) {
  if (!sodium_ready()) return tl::unexpected(std::string(SODIUM_UNAVAILABLE));
  if (signature.key_id != key.key_id) {
    return tl::unexpected(
        fmt::format(KEY_ID_MISMATCH, format_key_id(signature.key_id), format_key_id(key.key_id)));
  }

  bool file_valid = false;
  if (signature.algorithm == Algorithm::Prehashed) {
    // crypto_generichash_BYTES_MAX is 64, so with no key this is the BLAKE2b-512 hash that the
    // prehashed variant signs.
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
    crypto_generichash(hash.data(), hash.size(), file.data(), file.size(), nullptr, 0);
    file_valid = ed25519_valid(signature.signature, hash.data(), hash.size(), key);
  } else {
    file_valid = ed25519_valid(signature.signature, file.data(), file.size(), key);
  }
  if (!file_valid) return tl::unexpected(std::string(BAD_SIGNATURE));

  // The signed message is the 64 signature bytes followed by the trusted comment text, so changing
  // either one breaks the global signature.
  std::vector<std::uint8_t> signed_comment(signature.signature.begin(), signature.signature.end());
  signed_comment.insert(signed_comment.end(), signature.trusted_comment.begin(),
                        signature.trusted_comment.end());
  if (!ed25519_valid(signature.global_signature, signed_comment.data(), signed_comment.size(),
                     key)) {
    return tl::unexpected(std::string(BAD_GLOBAL_SIGNATURE));
  }
  return {};
}

}  // namespace ostrel::base::minisign
