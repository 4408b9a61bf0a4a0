/*
 * Tests read_plain_json, a reader that must match the full parser on every input it accepts and
 * give no value on anything it is unsure of. It also tests read_json, which then falls back to the
 * full parser. Values are compared with same(), which also checks element types, because the full
 * parser types each integer as signed or unsigned.
 */
#include "base/json/plain_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::base {
namespace {

// The same value with the same types: the full parser types integers as signed or unsigned.
bool same(const Json& a, const Json& b) {
  // A type mismatch here includes signed against unsigned integer, which plain value equality
  // would not catch.
  if (a.type() != b.type()) return false;
  if (a.is_structured()) {
    if (a.size() != b.size()) return false;
    auto other = b.begin();
    // Walks both values in step. For objects the keys must match in stored order as well as the
    // values.
    for (auto element = a.begin(); element != a.end(); ++element, ++other) {
      if (a.is_object() && element.key() != other.key()) return false;
      if (!same(*element, *other)) return false;
    }
    return true;
  }
  // Scalars of the same type are compared by value.
  return a == b;
}

TEST(PlainReader, ReadsWhatTheFullParserReadsToTheSameValue) {
  // Covers every escape including a surrogate pair, raw UTF-8, the 64-bit integer limits, a
  // duplicate key that must resolve the way the full parser does, and doubles at the ends of their
  // range.
  const std::vector<std::string> texts = {
      R"({"id":7,"result":{"z":[1,-2,3.5e2,true,false,null],"a":""}})",
      " \t\r\n[ 0 , -0 , 1E+2 , 0.5e-3 , -1.25 , { } , [ ] ]\n ",
      R"("\" \\ \/ \b \f \n \r \t \u0000 \u00e9 \u20AC \ud83d\ude00")",
      "\"caf\xC3\xA9 \xF0\x9F\x98\x80\"",
      R"([18446744073709551615, -9223372036854775808, 9223372036854775807])",
      R"({"a":1,"a":2})",
      R"([1.7976931348623157e308, 5e-324, 0.1, 123456789012345678901234567890.0])",
      "true",
      "null",
  };
  for (const auto& text : texts) {
    const auto plain = read_plain_json(text);
    ASSERT_TRUE(plain.has_value()) << text;
    EXPECT_TRUE(same(*plain, Json::parse(text))) << text << " read as " << plain->dump();
  }
}

TEST(PlainReader, LeavesToTheFullParserWhatItIsNotSureOf) {
  // Each of these either fails in the full parser too or has a meaning there that the plain reader
  // does not reproduce, such as a byte-order mark or an integer past 64 bits that becomes a
  // double.
  const std::vector<std::string> texts = {
      "",
      "   ",
      "\xEF\xBB\xBF{}",                  // byte-order mark, which the full parser skips
      "18446744073709551616",            // past 64 bits: the full parser makes it a double
      "-9223372036854775809",
      "1e400",
      "[1,]",
      "{\"a\":1,}",
      "{\"a\" 1}",
      "[01]",
      "[1.]",
      "[.5]",
      "[1e]",
      "[+1]",
      "\"\\ud800\"",                     // lone surrogates
      "\"\\udc00\"",
      "\"\\ud800\\u0041\"",
      "\"\\x41\"",
      "\"tab\there\"",                   // a raw control character
      "\"\xC3\"",                        // cut UTF-8
      "\"\xED\xA0\x80\"",                // encoded surrogate
      "\"unterminated",
      "[1] 2",
      "tru",
      "nul",
      std::string(128, '[') + std::string(128, ']'),
  };
  for (const auto& text : texts) {
    EXPECT_FALSE(read_plain_json(text).has_value()) << ::testing::PrintToString(text);
  }
}

TEST(PlainReader, NestingUpToTheLimitIsRead) {
  // Exactly JSON_MAX_DEPTH levels must be accepted by the plain reader itself, without falling
  // back.
  const std::string deep = std::string(JSON_MAX_DEPTH, '[') + std::string(JSON_MAX_DEPTH, ']');
  EXPECT_TRUE(read_plain_json(deep).has_value());
}

TEST(ReadJson, TakesTheFullParsersAnswerWhereTheFastReaderGivesUp) {
  // The plain reader gives up on a byte-order mark and on an oversize integer, yet read_json still
  // returns the full parser's value. [1,] fails in both, so read_json fails.
  const auto mark = read_json("\xEF\xBB\xBF{\"a\":1}");
  ASSERT_TRUE(mark.has_value());
  EXPECT_EQ((*mark)["a"], 1);
  const auto big = read_json("18446744073709551616");
  ASSERT_TRUE(big.has_value());
  EXPECT_TRUE(big->is_number_float());
  EXPECT_FALSE(read_json("[1,]").has_value());
}

TEST(ReadJson, ReadsALongStringWhole) {
  // A string value of one mebibyte must come back intact through read_json.
  const std::string payload(1 << 20, 'x');
  const auto value = read_json(R"({"event":")" + payload + R"("})");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ((*value)["event"], payload);
}

}  // namespace
}  // namespace ostrel::base
