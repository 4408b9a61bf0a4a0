#include "shell/gtk/new_window.hpp"

#include <gtest/gtest.h>

namespace ostrel::shell::gtk {
namespace {

// The raw geometry a page's request leaves right after the engine's create call.
TEST(ClassifyGeometry, SizeNeedsBothDimensionsAndPositionAnyNonZeroCoordinate) {
  struct Case {
    GdkRectangle raw;
    bool size;
    bool position;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, false, false},       // no features, links, forms
      {{0, 0, 500, 600}, true, false},    // width=500,height=600
      {{30, 40, 500, 600}, true, true},   // left=30,top=40,width=500,height=600
      {{10, 10, 0, 0}, false, true},      // left=10,top=10
      {{0, 0, 500, 0}, false, false},     // width only
      {{0, 0, 0, 600}, false, false},     // height only
      {{0, 5, 0, 0}, false, true},        // top only
      {{0, 0, 50, 50}, true, false},      // below the engine's minimum: still asked for
      {{0, 0, 5000, 5000}, true, false},  // above the screen: still asked for
  };
  for (const auto& c : cases) {
    const RequestedFeatures requested = classify_geometry(c.raw);
    EXPECT_EQ(requested.size, c.size)
        << c.raw.x << "," << c.raw.y << " " << c.raw.width << "x" << c.raw.height;
    EXPECT_EQ(requested.position, c.position) << c.raw.x << "," << c.raw.y;
  }
}

}  // namespace
}  // namespace ostrel::shell::gtk
