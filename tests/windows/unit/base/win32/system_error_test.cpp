/*
 * Checks the text that system_error_text and last_error_text build for Win32 error codes: the
 * system message without line breaks or trailing white space, followed by " (os error N)".
 */
#include "base/win32/system_error.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

namespace ostrel::base::win32 {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(SystemErrorText, IsTheTrimmedMessageFollowedByTheCode) {
  for (const unsigned long code : {2ul, 3ul, 5ul, 232ul, 267ul}) {
    const std::string text = system_error_text(code);
    const std::string suffix = " (os error " + std::to_string(code) + ")";
    EXPECT_THAT(text, EndsWith(suffix));
    // A message, with no line break, and no white space left before the code.
    ASSERT_GT(text.size(), suffix.size());
    // This is the message's last character, the one just before the suffix.
    const char last = text[text.size() - suffix.size() - 1];
    EXPECT_NE(last, ' ');
    EXPECT_NE(last, '\t');
    EXPECT_THAT(text, Not(HasSubstr("\n")));
    EXPECT_THAT(text, Not(HasSubstr("\r")));
  }
}

TEST(SystemErrorText, LastErrorTextReadsTheThreadsLastError) {
  ::SetLastError(ERROR_ACCESS_DENIED);
  // The error is set right before the call, so no other call can change the thread's last error in
  // between.
  EXPECT_EQ(last_error_text(), system_error_text(ERROR_ACCESS_DENIED));
}

TEST(SystemErrorText, ACodeWithoutAMessageStillNamesTheCode) {
  // A code with no system message falls back to Unknown error with the code in decimal.
  EXPECT_EQ(system_error_text(0x2FFFFFFF), "Unknown error (os error 805306367)");
}

}  // namespace
}  // namespace ostrel::base::win32
