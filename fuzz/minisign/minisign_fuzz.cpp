// The minisign public-key and signature readers and the verifier on any text: each reads or
// refuses, and a signature is never accepted for a file it was not made over.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/minisign/minisign.hpp"
#include "support/fuzz_support.hpp"

namespace {

namespace minisign = ostrel::base::minisign;
using ostrel::fuzz::require;

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Parts: public-key file, signature file, signed file.
  const auto parts = ostrel::fuzz::split_parts(ostrel::fuzz::as_text(data, size), 3);
  const auto key = minisign::parse_public_key(parts[0]);
  const auto signature = minisign::parse_signature(parts[1]);
  if (key) {
    // Upper-case hex of the 64-bit id without leading zeros, as the minisign tool writes it.
    const std::string id = minisign::format_key_id(key->key_id);
    require(!id.empty() && id.size() <= 16 &&
                id.find_first_not_of("0123456789ABCDEF") == std::string::npos &&
                (id == "0" || id.front() != '0'),
            "a key id not written as hex without leading zeros");
  }
  if (!key || !signature) return 0;

  if (!minisign::verify(*key, *signature, bytes_of(parts[2]))) return 0;
  // Ed25519 signatures are not malleable: one more byte must break it.
  std::string longer(parts[2]);
  longer.push_back('\n');
  require(!minisign::verify(*key, *signature, bytes_of(longer)),
          "a signature verified a file it was not made over");
  return 0;
}
