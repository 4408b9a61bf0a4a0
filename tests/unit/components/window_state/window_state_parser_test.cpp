/*
 * Tests parse_window_state, which turns window-state JSON into a table of records keyed by window
 * label. A valid document is an object whose members are objects holding each of the ten record
 * members exactly once, with integer sizes and positions and boolean flags. Unknown members are
 * ignored. Any other input, including one bad record among good ones, yields an empty table rather
 * than a partial one.
 */
#include <gtest/gtest.h>

#include <string>

#include "components/window_state/window_state_file.hpp"

namespace ostrel::components::window_state {
namespace {

// The ten members of a valid record, to splice into documents.
constexpr const char* FULL_MEMBERS =
    R"("width": 1000, "height": 700, "x": -20, "y": 30, "prev_x": 5, "prev_y": 6,
       "maximized": true, "visible": true, "decorated": false, "fullscreen": false)";

// Wraps the given members as the single record labelled "main".
std::string document_with(const std::string& members) { return R"({"main": {)" + members + "}}"; }

TEST(ParseWindowState, ReadsEveryMemberOfAValidRecord) {
  const WindowStateTable table = parse_window_state(document_with(FULL_MEMBERS));
  // Members not set here keep the record's defaults, which must equal the false decorated and
  // fullscreen in FULL_MEMBERS.
  WindowStateRecord expected;
  expected.width = 1000;
  expected.height = 700;
  expected.x = -20;
  expected.y = 30;
  expected.prev_x = 5;
  expected.prev_y = 6;
  expected.maximized = true;
  expected.visible = true;
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table.at("main"), expected);
}

TEST(ParseWindowState, AcceptsMembersInAnyOrderAndSeveralLabels) {
  // The extremes show the ranges: width up to 4294967295 (unsigned 32-bit), and x and y from
  // -2147483648 to 2147483647 (signed 32-bit). A zero height is accepted.
  const WindowStateTable table = parse_window_state(R"({
    "popup-0": {"fullscreen": true, "decorated": true, "visible": false, "maximized": false,
                "prev_y": 0, "prev_x": 0, "y": 0, "x": 0, "height": 2, "width": 1},
    "main": {"width": 4294967295, "height": 0, "x": -2147483648, "y": 2147483647,
             "prev_x": 0, "prev_y": 0, "maximized": false, "visible": true,
             "decorated": true, "fullscreen": false}})");
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table.at("popup-0").height, 2u);
  EXPECT_TRUE(table.at("popup-0").fullscreen);
  EXPECT_EQ(table.at("main").width, 4294967295u);
  EXPECT_EQ(table.at("main").x, -2147483648);
  EXPECT_EQ(table.at("main").y, 2147483647);
}

TEST(ParseWindowState, AnEmptyObjectIsAnEmptyTable) {
  EXPECT_TRUE(parse_window_state("{}").empty());
}

// Unknown members may hold any JSON value, even nested arrays containing floats and null.
TEST(ParseWindowState, IgnoresMembersItDoesNotKnow) {
  const WindowStateTable table = parse_window_state(document_with(
      std::string(FULL_MEMBERS) + R"(, "monitor": {"name": ["a", 1.5, null]}, "z": "t")"));
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table.at("main").width, 1000u);
}

struct BrokenCase {
  const char* name;
  std::string text;
};

class ParseBrokenWindowState : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(ParseBrokenWindowState, GivesAnEmptyTable) {
  EXPECT_TRUE(parse_window_state(GetParam().text).empty()) << GetParam().text;
}

// A whole record object, used to build documents with several labels.
const std::string VALID_RECORD = std::string("{") + FULL_MEMBERS + "}";

// Besides empty, malformed or trailing text and a root that is not an object, a record fails on: a
// missing or repeated member; a value outside its 32-bit range (4294967296 for width, -2147483649
// for x); a float even when it is whole, like 1.0; a string, null or object where a number
// belongs; a number where a boolean belongs. A label that is not valid UTF-8 also fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseBrokenWindowState,
    ::testing::Values(
        BrokenCase{"Empty", ""}, BrokenCase{"NotJson", "{\"main\": {"},
        BrokenCase{"TrailingText", "{} x"}, BrokenCase{"Array", "[]"}, BrokenCase{"Number", "1"},
        BrokenCase{"RecordIsArray", R"({"main": []})"},
        BrokenCase{"RecordIsNull", R"({"main": null})"},
        BrokenCase{"MissingMember",
                   R"({"main": {"width": 1, "height": 1, "x": 0, "y": 0, "prev_x": 0,
                       "prev_y": 0, "maximized": false, "visible": true, "decorated": true}})"},
        BrokenCase{"DuplicateMember", document_with(std::string(FULL_MEMBERS) + R"(, "x": 3)")},
        BrokenCase{"DuplicateBoolean",
                   document_with(std::string(FULL_MEMBERS) + R"(, "visible": true)")},
        BrokenCase{"NegativeWidth",
                   document_with(R"("width": -1, "height": 1, "x": 0, "y": 0, "prev_x": 0,
                       "prev_y": 0, "maximized": false, "visible": true, "decorated": true,
                       "fullscreen": false)")},
        BrokenCase{"WidthAbove32Bits",
                   document_with(R"("width": 4294967296, "height": 1, "x": 0, "y": 0,
                       "prev_x": 0, "prev_y": 0, "maximized": false, "visible": true,
                       "decorated": true, "fullscreen": false)")},
        BrokenCase{"XBelow32Bits",
                   document_with(R"("width": 1, "height": 1, "x": -2147483649, "y": 0,
                       "prev_x": 0, "prev_y": 0, "maximized": false, "visible": true,
                       "decorated": true, "fullscreen": false)")},
        BrokenCase{"FloatHeight",
                   document_with(R"("width": 1, "height": 1.0, "x": 0, "y": 0, "prev_x": 0,
                       "prev_y": 0, "maximized": false, "visible": true, "decorated": true,
                       "fullscreen": false)")},
        BrokenCase{"StringX",
                   document_with(R"("width": 1, "height": 1, "x": "0", "y": 0, "prev_x": 0,
                       "prev_y": 0, "maximized": false, "visible": true, "decorated": true,
                       "fullscreen": false)")},
        BrokenCase{"NumberForBoolean",
                   document_with(R"("width": 1, "height": 1, "x": 0, "y": 0, "prev_x": 0,
                       "prev_y": 0, "maximized": 0, "visible": true, "decorated": true,
                       "fullscreen": false)")},
        BrokenCase{"NullMember",
                   document_with(R"("width": 1, "height": 1, "x": 0, "y": 0, "prev_x": null,
                       "prev_y": 0, "maximized": false, "visible": true, "decorated": true,
                       "fullscreen": false)")},
        BrokenCase{"ObjectMember",
                   document_with(R"("width": 1, "height": 1, "x": 0, "y": {}, "prev_x": 0,
                       "prev_y": 0, "maximized": false, "visible": true, "decorated": true,
                       "fullscreen": false)")},
        BrokenCase{
            "OneBadRecordAmongGoodOnes",
            R"({"a": )" + VALID_RECORD + R"(, "b": {"width": 1}, "c": )" + VALID_RECORD + "}"},
        BrokenCase{"InvalidUtf8Label", "{\"m\xff\": " + VALID_RECORD + "}"}),
    [](const ::testing::TestParamInfo<BrokenCase>& case_info) { return case_info.param.name; });

}  // namespace
}  // namespace ostrel::components::window_state
