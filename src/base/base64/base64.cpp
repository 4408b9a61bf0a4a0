/*
 * Decodes padded standard Base64 with libsodium, accepting only input that decodes in full.
 */
#include "base/base64/base64.hpp"

#include <sodium.h>

namespace ostrel::base {
namespace {

constexpr std::string_view NOT_BASE64 = "the text is not valid Base64";

}  // namespace

tl::expected<std::string, std::string> decode_base64(std::string_view text) {
  // Four characters give at most three bytes: 8 characters reserve 9, trimmed afterwards by
  // resize.
  std::string decoded(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  const int result = sodium_base642bin(reinterpret_cast<unsigned char*>(decoded.data()),
                                       decoded.size(), text.data(), text.size(), nullptr, &length,
                                       &end, sodium_base64_VARIANT_ORIGINAL);
  // Decoding that stops early at a stray character is rejected too.
  if (result != 0 || end != text.data() + text.size()) {
    return tl::unexpected(std::string(NOT_BASE64));
  }
  decoded.resize(length);
  return decoded;
}

}  // namespace ostrel::base
