/*
 * Checks environment_text: a set variable comes back as its text even when empty, an unset one
 * gives no value, and a value that is not valid UTF-8 counts as unset. The tests change the
 * process environment and unset the variable when done.
 */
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

}  // namespace
}  // namespace ostrel::base
