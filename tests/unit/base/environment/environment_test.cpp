#include "base/environment/environment.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace ostrel::base {
namespace {

TEST(Environment, AVariableIsReadAsTextWhenItIsValidUtf8) {
  setenv("OSTREL_TEST_VARIABLE", "https://feed.test/latest.json?q=\xC3\xA9", 1);
  EXPECT_EQ(environment_text("OSTREL_TEST_VARIABLE"), "https://feed.test/latest.json?q=\xC3\xA9");
  setenv("OSTREL_TEST_VARIABLE", "", 1);
  EXPECT_EQ(environment_text("OSTREL_TEST_VARIABLE"), "");
  unsetenv("OSTREL_TEST_VARIABLE");
  EXPECT_EQ(environment_text("OSTREL_TEST_VARIABLE"), std::nullopt);
}

TEST(Environment, AValueThatIsNotValidUtf8CountsAsUnset) {
  setenv("OSTREL_TEST_VARIABLE", "https://feed.test/\xFF", 1);
  EXPECT_EQ(environment_text("OSTREL_TEST_VARIABLE"), std::nullopt);
  unsetenv("OSTREL_TEST_VARIABLE");
}

TEST(Environment, Utf8Validation) {
  for (const char* valid : {"", "ascii", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                            "\xEF\xBF\xBF", "\xF4\x8F\xBF\xBF"}) {
    EXPECT_TRUE(is_valid_utf8(valid)) << valid;
  }
  for (const char* invalid : {"\x80", "\xC0\xAF", "\xC3", "\xE0\x80\xAF", "\xED\xA0\x80",
                              "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xE2\x82"}) {
    EXPECT_FALSE(is_valid_utf8(invalid)) << invalid;
  }
}

}  // namespace
}  // namespace ostrel::base
