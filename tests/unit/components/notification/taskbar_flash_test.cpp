/*
 * Checks how taskbar_flash turns a shell::UserAttention level into a TaskbarFlash record:
 * informational asks for four flashes with flags 2, none zeroes flags and count, and both keep
 * cb_size 32 and a zero timeout.
 */
#include "components/notification/taskbar_flash.hpp"

#include <gtest/gtest.h>

namespace ostrel::components {
namespace {

TEST(TaskbarFlash, InformationalFlashesTheTaskbarButtonFourTimes) {
  const TaskbarFlash flash = taskbar_flash(shell::UserAttention::informational);
  EXPECT_EQ(flash.cb_size, 32u);
  EXPECT_EQ(flash.flags, 2u);
  EXPECT_EQ(flash.count, 4u);
  EXPECT_EQ(flash.timeout, 0u);
}

TEST(TaskbarFlash, NoneStopsTheFlash) {
  const TaskbarFlash flash = taskbar_flash(shell::UserAttention::none);
  EXPECT_EQ(flash.cb_size, 32u);
  EXPECT_EQ(flash.flags, 0u);
  EXPECT_EQ(flash.count, 0u);
  EXPECT_EQ(flash.timeout, 0u);
}

}  // namespace
}  // namespace ostrel::components
