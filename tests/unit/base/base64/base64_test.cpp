/*
 * Checks that decode_base64 reads standard padded Base64, including empty input, zero bytes and
 * high bytes. Missing padding, white space, the URL-safe letters, over-padding and stray
 * characters all fail with one fixed message.
 */
#include "base/base64/base64.hpp"

#include <gtest/gtest.h>

namespace ostrel::base {
namespace {

TEST(Base64, DecodesPaddedText) {
  EXPECT_EQ(decode_base64("").value(), "");
  EXPECT_EQ(decode_base64("Zg==").value(), "f");
  EXPECT_EQ(decode_base64("Zm8=").value(), "fo");
  EXPECT_EQ(decode_base64("Zm9v").value(), "foo");
  EXPECT_EQ(decode_base64("AP8+/w==").value(), std::string("\x00\xff\x3e\xff", 4));
}

TEST(Base64, RefusesAnythingButStrictStandardBase64) {
  for (const char* text :
       {"Zg", "Zg=", "Zm9v\n", " Zm9v", "Zm-v", "Zm_v", "Zm9v====", "Z===", "Zm9v!"}) {
    const auto decoded = decode_base64(text);
    ASSERT_FALSE(decoded.has_value()) << text;
    EXPECT_EQ(decoded.error(), "the text is not valid Base64");
  }
}

}  // namespace
}  // namespace ostrel::base
