/*
 * Tests write_json, read_json and describe_json_value. Writing is compact with object keys
 * ascending at every depth. It escapes only the quote, the backslash and control characters below
 * 0x20, and it replaces invalid UTF-8 instead of throwing. Reading takes exactly one value with
 * white space around it and refuses nesting deeper than 127 levels.
 */
#include "base/json/json.hpp"

#include <gtest/gtest.h>

namespace ostrel::base {
namespace {

TEST(WriteJson, CompactWithKeysAscendingAtEveryDepth) {
  const Json value = {{"params", {{"z", 1}, {"a", {{"y", true}, {"b", nullptr}}}}},
                      {"id", 3},
                      {"action", "run"},
                      {"context", Json::object()}};
  EXPECT_EQ(write_json(value),
            R"({"action":"run","context":{},"id":3,"params":{"a":{"b":null,"y":true},"z":1}})");
}

TEST(WriteJson, EscapesOnlyQuoteBackslashAndControlCharacters) {
  const Json value = std::string("q\" b\\ /\b\t\n\f\r\x01\x1f\x7f é 😀");
  // Slash, DEL and non-ASCII text stay as they are. Backspace, tab, newline, form feed and return
  // use short escapes, and the other control characters use six-character escapes.
  EXPECT_EQ(write_json(value), "\"q\\\" b\\\\ /\\b\\t\\n\\f\\r\\u0001\\u001f\x7f é 😀\"");
}

TEST(WriteJson, InvalidUtf8IsReplacedNotThrown) {
  const Json value = std::string("a\xff" "b");
  EXPECT_EQ(write_json(value), "\"a\xEF\xBF\xBD" "b\"");
}

TEST(ReadJson, AcceptsOneValueWithSurroundingWhiteSpace) {
  const auto value = read_json(" \t\n{\"a\":[1,2]}\r\n ");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ((*value)["a"][1], 2);
}

TEST(ReadJson, RefusesTrailingTextAndInvalidInput) {
  for (const char* text : {"{} x", "", "[1,]", "\"\xff\"", "{\"a\" 1}", "1 2"}) {
    EXPECT_FALSE(read_json(text).has_value()) << text;
  }
}

TEST(ReadJson, RefusesNestingDeeperThan127) {
  const auto nested = [](std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
  };
  // 127 nested arrays are read but 128 are refused. A long run of unclosed braces is refused, and
  // brackets inside a string do not count as nesting.
  EXPECT_TRUE(read_json(nested(127)).has_value());
  EXPECT_FALSE(read_json(nested(128)).has_value());
  EXPECT_FALSE(read_json(std::string(100000, '{')).has_value());
  EXPECT_TRUE(read_json("\"" + std::string(500, '[') + "\"").has_value());
}

TEST(DescribeJsonValue, NamesWhatWasFound) {
  const struct {
    const char* json;
    const char* description;
  } cases[] = {
      {"null", "null"},
      {"true", "boolean `true`"},
      {"false", "boolean `false`"},
      {"-1", "integer `-1`"},
      {"4294967296", "integer `4294967296`"},
      {"18446744073709551615", "integer `18446744073709551615`"},
      {"2.0", "floating point `2.0`"},
      {"3e0", "floating point `3.0`"},
      {"0.1", "floating point `0.1`"},
      {"-2.5", "floating point `-2.5`"},
      {"1e21", "floating point `1000000000000000000000.0`"},
      {"1e-7", "floating point `0.0000001`"},
      {R"("2")", R"(string "2")"},
      {R"("say \"hi\" \\ there")", R"(string "say \"hi\" \\ there")"},
      {"[]", "sequence"},
      {"{}", "map"},
  };
  // Every float here is shown with a fractional part and no exponent, as the 1e21 and 1e-7 cases
  // show. Integers stay integers even past 32 bits.
  for (const auto& c : cases) {
    const auto value = read_json(c.json);
    ASSERT_TRUE(value.has_value()) << c.json;
    EXPECT_EQ(describe_json_value(*value), c.description) << c.json;
  }
}

}  // namespace
}  // namespace ostrel::base
