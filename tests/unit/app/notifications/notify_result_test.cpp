/*
 * Checks that write_notify_result writes compact JSON with shown before sound, for three of the
 * four flag combinations.
 */
#include "app/notifications/notify_result.hpp"

#include <gtest/gtest.h>

namespace ostrel::app {
namespace {

TEST(WriteNotifyResult, WritesShownBeforeSoundCompactly) {
  EXPECT_EQ(write_notify_result({.shown = false, .sound = false}),
            R"({"shown":false,"sound":false})");
  EXPECT_EQ(write_notify_result({.shown = true, .sound = false}),
            R"({"shown":true,"sound":false})");
  EXPECT_EQ(write_notify_result({.shown = true, .sound = true}), R"({"shown":true,"sound":true})");
}

}  // namespace
}  // namespace ostrel::app
