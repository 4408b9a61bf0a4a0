/*
 * Checks is_rfc3339_date_time against timestamps it must accept and ones it must refuse, printing
 * the offending text with each failed expectation.
 */
#include "components/updater/rfc3339.hpp"

#include <gtest/gtest.h>

namespace ostrel::components::updater {
namespace {

TEST(Rfc3339, AcceptsDateTimes) {
  for (const char* text :
       {"2024-05-01T12:00:00Z", "2024-05-01t12:00:00z", "2024-02-29T23:59:59.123456+01:00",
        "2000-02-29T00:00:00-12:30", "2016-12-31T23:59:60Z", "1999-12-31T23:59:59.5+00:00"}) {
    EXPECT_TRUE(is_rfc3339_date_time(text)) << text;
  }
}

// Each text breaks one rule: no time or offset, a space separator, a one-digit month, February 29
// outside a leap year (1900 is not one, 2000 is), an out-of-range field, an empty fraction, an
// offset without a colon or of 24 hours, or trailing text.
TEST(Rfc3339, RefusesOtherForms) {
  for (const char* text :
       {"", "2024-05-01", "2024-05-01 12:00:00Z", "2024-05-01T12:00:00", "2024-5-01T12:00:00Z",
        "2023-02-29T00:00:00Z", "1900-02-29T00:00:00Z", "2024-13-01T00:00:00Z",
        "2024-04-31T00:00:00Z", "2024-05-01T24:00:00Z", "2024-05-01T12:60:00Z",
        "2024-05-01T12:00:61Z", "2024-05-01T12:00:00.Z", "2024-05-01T12:00:00+0100",
        "2024-05-01T12:00:00+24:00", "2024-05-01T12:00:00Z ", "May 1, 2024"}) {
    EXPECT_FALSE(is_rfc3339_date_time(text)) << text;
  }
}

}  // namespace
}  // namespace ostrel::components::updater
