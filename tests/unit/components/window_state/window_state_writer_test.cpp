/*
 * Checks that format_window_state renders a WindowStateTable as indented JSON with a fixed field
 * order, and that parse_window_state turns that text back into an equal table. The tests compare
 * whole strings, so any change to spacing, key order or separators makes them fail.
 */
#include <gtest/gtest.h>

#include "components/window_state/window_state_file.hpp"

namespace ostrel::components::window_state {
namespace {

TEST(FormatWindowState, WritesTheExactLayout) {
  WindowStateTable table;
  // The ten values fill width, height, x, y, prev_x, prev_y, maximized, visible, decorated and
  // fullscreen in that order, as the expected text shows. A default-constructed entry prints every
  // number as 0 and every flag as false.
  table["main"] = {1280, 800, -5, 40, 1, 2, true, true, true, false};
  table["popup-0"] = {};
  EXPECT_EQ(format_window_state(table),
            "{\n"
            "  \"main\": {\n"
            "    \"width\": 1280,\n"
            "    \"height\": 800,\n"
            "    \"x\": -5,\n"
            "    \"y\": 40,\n"
            "    \"prev_x\": 1,\n"
            "    \"prev_y\": 2,\n"
            "    \"maximized\": true,\n"
            "    \"visible\": true,\n"
            "    \"decorated\": true,\n"
            "    \"fullscreen\": false\n"
            "  },\n"
            "  \"popup-0\": {\n"
            "    \"width\": 0,\n"
            "    \"height\": 0,\n"
            "    \"x\": 0,\n"
            "    \"y\": 0,\n"
            "    \"prev_x\": 0,\n"
            "    \"prev_y\": 0,\n"
            "    \"maximized\": false,\n"
            "    \"visible\": false,\n"
            "    \"decorated\": false,\n"
            "    \"fullscreen\": false\n"
            "  }\n"
            "}");
}

// An empty table gives "{}" with nothing between the braces, unlike the multi-line layout used
// when there are entries.
TEST(FormatWindowState, AnEmptyTableIsAnEmptyObject) { EXPECT_EQ(format_window_state({}), "{}"); }

TEST(FormatWindowState, EscapesLabelsAndReadsBackTheSameTable) {
  WindowStateTable table;
  // The numbers sit at the edges of their ranges: 4294967295 is the largest 32-bit unsigned value,
  // and -2147483647 - 1 is the lowest 32-bit int. It is written that way because the literal
  // 2147483648 does not fit in int. The label holds a quote, a backslash and a newline, so the
  // table only compares equal after the round trip if all three are escaped and read back.
  table["quote\"back\\slash\nline"] = {4294967295u, 1,    -2147483647 - 1, 2147483647, 0, 0,
                                       false,       true, false,           true};
  table["main"] = {10, 20, 30, 40, 50, 60, true, false, true, false};
  EXPECT_EQ(parse_window_state(format_window_state(table)), table);
}

}  // namespace
}  // namespace ostrel::components::window_state
