/*
 * Tests the logging macros by recording every record they emit into a LogCapture for the life of
 * the capture. The static_asserts check at compile time how many arguments `arguments_taken`
 * expects a format string to have. The TEST cases then check the level, target, text, file and
 * line of each record, which logger each target reaches, and that a capture stops receiving
 * records once it is destroyed.
 */
#include "base/log/log.hpp"

#include <gtest/gtest.h>

#include "support/log_capture.hpp"

namespace ostrel::base::log {
namespace {

// Counted as fmt counts them: doubled braces are text, a width or precision given by a field of
// its own takes an argument, numbered fields take as many as their highest number asks for.
static_assert(arguments_taken("") == 0);
static_assert(arguments_taken("no fields") == 0);
static_assert(arguments_taken("{{}} and {{{{") == 0);
static_assert(arguments_taken("{} of {}") == 2);
// The outer "{{" and "}}" are literal braces and the inner "{}" is the only field, so the count is
// 1.
static_assert(arguments_taken("{{{}}}") == 1);
// "{:>8}" takes one argument, "{:.{}f}" takes two because its precision has a field of its own,
// and "{:{}.{}}" takes three, giving 6.
static_assert(arguments_taken("{:>8} {:.{}f} {:{}.{}}") == 6);
static_assert(arguments_taken("{1} before {0}") == 2);
static_assert(arguments_taken("{0} {0} {0}") == 1);
// The nested "{2}" is the highest number, so fields 0 to 2 are needed, giving 3.
static_assert(arguments_taken("{0:{2}}") == 3);
static_assert(arguments_taken("{10}") == 11);

TEST(Log, RecordCarriesLevelTargetTextFileAndLine) {
  const testing::LogCapture capture;
  // The macro is on the next line, so the expected line is one past this one.
  const int line = __LINE__ + 1;
  OSTREL_LOG_WARN(UPDATES, "update check failed: {}", "boom");

  const auto records = capture.records();
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0].level, spdlog::level::warn);
  EXPECT_EQ(records[0].target, "ostrel_desktop_lib::updates");
  EXPECT_EQ(records[0].text, "update check failed: boom");
  EXPECT_NE(records[0].file.find("log_test.cpp"), std::string::npos);
  EXPECT_EQ(records[0].line, line);
}

TEST(Log, EachTargetHasItsOwnLogger) {
  const testing::LogCapture capture;
  OSTREL_LOG_INFO(NOTIFICATIONS, "notification shown: {}", "hi");
  OSTREL_LOG_ERROR(LIB, "could not open {} in the browser: {}", "x", "y");
  OSTREL_LOG_DEBUG(AGENT_BRIDGE, "line");

  EXPECT_EQ(capture.texts("ostrel_desktop_lib::notifications"),
            std::vector<std::string>{"notification shown: hi"});
  EXPECT_EQ(capture.texts("ostrel_desktop_lib"),
            std::vector<std::string>{"could not open x in the browser: y"});
  EXPECT_EQ(capture.texts("ostrel_desktop_lib::agent_bridge"), std::vector<std::string>{"line"});
  // LIB names the crate-level target, so both lookups must return the very same logger object.
  EXPECT_EQ(&logger(LIB), &logger("ostrel_desktop_lib"));
}

TEST(Log, BracesAndNestedFieldsAreFormattedAsCounted) {
  const testing::LogCapture capture;
  // "{{{}}}" gives "{id}", "{:>{}}" right-aligns "x" to the width 3 taken from its own argument,
  // giving "  x", and "{{}}" prints "{}".
  OSTREL_LOG_INFO(LIB, "{{{}}} [{:>{}}] {{}}", "id", "x", 3);
  OSTREL_LOG_INFO(LIB, "{1} then {0}", "second", "first");
  OSTREL_LOG_INFO(LIB, "{{no fields}}");

  EXPECT_EQ(capture.texts("ostrel_desktop_lib"),
            (std::vector<std::string>{"{id} [  x] {}", "first then second", "{no fields}"}));
}

TEST(Log, NothingReachesACaptureAfterItEnds) {
  std::vector<testing::LogRecord> seen;
  {
    const testing::LogCapture capture;
    OSTREL_LOG_INFO(LIB, "inside");
    seen = capture.records();
  }
  const testing::LogCapture later;
  OSTREL_LOG_INFO(LIB, "after");
  EXPECT_EQ(seen.size(), 1U);
  // Only "after" reaches `later`: "inside" is not carried over to a new capture, and "after" does
  // not go to the capture that has ended.
  EXPECT_EQ(later.records().size(), 1U);
}

}  // namespace
}  // namespace ostrel::base::log
