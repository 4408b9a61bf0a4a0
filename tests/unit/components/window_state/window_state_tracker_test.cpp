/*
 * Tests WindowStateTracker against a fake window. The tracker reads its table from a file and
 * restores a window from its record on window_created. It updates the record on window_moved and
 * window_resized. On exit it refreshes the windows still open and writes the whole table back.
 * Only labels accepted by the filter given to its constructor are touched. The fixture keeps the
 * file in a temporary folder and builds trackers with a flags value of 47 unless a test passes
 * another.
 */
#include "components/window_state/window_state_tracker.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/window_state/window_state_file.hpp"
#include "temp_folder.hpp"

namespace ostrel::components::window_state {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::uint32_t FLAGS_WITHOUT_DECORATIONS = 47;

// A window whose state the test sets and whose requests it records, in order.
class FakeWindow final : public TrackedWindow {
 public:
  Position position{100, 50};
  Size size{1280, 800};
  bool maximized = false;
  bool minimized = false;
  bool fullscreen = false;
  bool visible = true;
  // One 1920x1080 monitor at the origin by default; the restore cases replace it.
  std::vector<MonitorArea> monitor_areas{{{0, 0}, {1920, 1080}}};
  std::vector<std::string> requests;

  // Getters return the fields the test sets, while setters only append a request text, so
  // restoring never changes position or size.
  Position outer_position() const override { return position; }
  Size inner_size() const override { return size; }
  bool is_maximized() const override { return maximized; }
  bool is_minimized() const override { return minimized; }
  bool is_fullscreen() const override { return fullscreen; }
  bool is_visible() const override { return visible; }
  std::vector<MonitorArea> monitors() const override { return monitor_areas; }

  void set_position(Position p) override {
    requests.push_back("position " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  void set_size(Size s) override {
    requests.push_back("size " + std::to_string(s.width) + "x" + std::to_string(s.height));
  }
  void maximize() override { requests.emplace_back("maximize"); }
  void set_fullscreen(bool on) override {
    requests.emplace_back(on ? "fullscreen on" : "fullscreen off");
  }
  void show() override { requests.emplace_back("show"); }
  void focus() override { requests.emplace_back("focus"); }
};

// Accepts exactly "main", so "Main", "main2", "mai" and "" are refused.
bool main_only(std::string_view label) { return label == "main"; }

class WindowStateTrackerTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return folder_.path() / "app" / WINDOW_STATE_FILE_NAME; }

  void save_table(const WindowStateTable& table) const {
    ASSERT_TRUE(save_window_state(file(), table));
  }

  WindowStateTracker tracker(std::uint32_t flags = FLAGS_WITHOUT_DECORATIONS) const {
    return {file(), flags, main_only};
  }

 private:
  TempFolder folder_;
};

struct RestoreCase {
  const char* name;
  WindowStateRecord saved;
  std::vector<MonitorArea> monitors;
  std::vector<std::string> requests;
};

class RestoreTest : public WindowStateTrackerTest,
                    public ::testing::WithParamInterface<RestoreCase> {};

const std::vector<MonitorArea> ONE_MONITOR{{{0, 0}, {1920, 1080}}};
// The second monitor starts at x 1920, y -200, so 2000,-100 lies on it while 5000,30 lies on
// neither.
const std::vector<MonitorArea> TWO_MONITORS{{{0, 0}, {1920, 1080}}, {{1920, -200}, {1280, 1024}}};

// Each case checks the requests, and that restoring leaves the table's record equal to the saved
// one.
TEST_P(RestoreTest, AppliesTheSavedRecordInOrder) {
  save_table({{"main", GetParam().saved}});
  FakeWindow window;
  window.monitor_areas = GetParam().monitors;
  auto persistence = tracker();
  persistence.window_created("main", window);
  EXPECT_EQ(window.requests, GetParam().requests);
  EXPECT_EQ(persistence.table().at("main"), GetParam().saved);
}

// Requests come in this order: position, size, maximize when maximized, fullscreen on or off, then
// show and focus only when visible. A maximized record is placed at prev_x, prev_y (300,200). The
// position is skipped when it lies outside every known monitor (even y -1, just above the only
// one) or when no monitors are known; the size is still applied. A record with a single true flag
// is not all-zero, so even 0x0 at 0,0 is applied.
INSTANTIATE_TEST_SUITE_P(
    Cases, RestoreTest,
    ::testing::Values(
        RestoreCase{"Normal",
                    {1000, 700, 40, 30, 1, 2, false, true, true, false},
                    ONE_MONITOR,
                    {"position 40,30", "size 1000x700", "fullscreen off", "show", "focus"}},
        RestoreCase{
            "MaximizedUsesThePositionBeforeTheLastMove",
            {1000, 700, 0, 0, 300, 200, true, true, true, false},
            ONE_MONITOR,
            {"position 300,200", "size 1000x700", "maximize", "fullscreen off", "show", "focus"}},
        RestoreCase{"PositionOnTheSecondMonitor",
                    {1000, 700, 2000, -100, 0, 0, false, true, true, true},
                    TWO_MONITORS,
                    {"position 2000,-100", "size 1000x700", "fullscreen on", "show", "focus"}},
        RestoreCase{"PositionOnNoMonitorIsSkipped",
                    {1000, 700, 5000, 30, 0, 0, false, true, true, false},
                    TWO_MONITORS,
                    {"size 1000x700", "fullscreen off", "show", "focus"}},
        RestoreCase{"PositionAboveTheMonitorIsSkipped",
                    {1000, 700, 10, -1, 0, 0, false, true, true, false},
                    ONE_MONITOR,
                    {"size 1000x700", "fullscreen off", "show", "focus"}},
        RestoreCase{"NoMonitorsKnown",
                    {1000, 700, 10, 10, 0, 0, false, true, true, false},
                    {},
                    {"size 1000x700", "fullscreen off", "show", "focus"}},
        RestoreCase{"HiddenIsNeitherShownNorFocused",
                    {1000, 700, 10, 10, 0, 0, false, false, false, false},
                    ONE_MONITOR,
                    {"position 10,10", "size 1000x700", "fullscreen off"}},
        RestoreCase{"OneTrueMemberIsEnough",
                    {0, 0, 0, 0, 0, 0, false, false, true, false},
                    ONE_MONITOR,
                    {"position 0,0", "size 0x0", "fullscreen off"}}),
    [](const ::testing::TestParamInfo<RestoreCase>& case_info) { return case_info.param.name; });

// A false decorated in the file survives both the restore and the exit refresh, with flags 63 as
// with the default.
TEST_F(WindowStateTrackerTest, DecorationsAreNeverAppliedNorRefreshed) {
  const WindowStateRecord saved{1000, 700, 10, 10, 0, 0, false, true, false, false};
  save_table({{"main", saved}});
  FakeWindow window;
  auto persistence = tracker(63);
  persistence.window_created("main", window);
  persistence.exit({{"main", &window}});
  EXPECT_FALSE(load_window_state(file()).at("main").decorated);
}

// An all-zero record is treated as missing: nothing is requested, and the record is refilled from
// the window's 1280x800 at 100,50 with visible and decorated true.
TEST_F(WindowStateTrackerTest, AnAllZeroRecordCountsAsAbsent) {
  save_table({{"main", {}}});
  FakeWindow window;
  auto persistence = tracker();
  persistence.window_created("main", window);
  EXPECT_THAT(window.requests, IsEmpty());
  const WindowStateRecord expected{1280, 800, 100, 50, 0, 0, false, true, true, false};
  EXPECT_EQ(persistence.table().at("main"), expected);
}

// With no saved record the window's own state is taken, including visible false, and decorated is
// set true.
TEST_F(WindowStateTrackerTest, ANewRecordIsFilledFromTheWindow) {
  FakeWindow window;
  window.visible = false;
  auto persistence = tracker();
  persistence.window_created("main", window);
  EXPECT_THAT(window.requests, IsEmpty());
  const WindowStateRecord expected{1280, 800, 100, 50, 0, 0, false, false, true, false};
  EXPECT_EQ(persistence.table().at("main"), expected);
}

// Refused labels get neither requests nor records, and exit writes the saved records of other
// labels back as they were.
TEST_F(WindowStateTrackerTest, OnlyTheLabelsTheFilterAcceptsAreTracked) {
  const WindowStateRecord saved{1000, 700, 10, 10, 0, 0, false, true, true, false};
  save_table({{"Main", saved}, {"main2", saved}, {"popup-0", saved}});
  auto persistence = tracker();
  for (const char* label : {"Main", "main2", "popup-0", "mai", ""}) {
    FakeWindow window;
    persistence.window_created(label, window);
    persistence.window_moved(label, window, {7, 7});
    persistence.window_resized(label, window, {900, 600});
    EXPECT_THAT(window.requests, IsEmpty()) << label;
  }
  persistence.exit({});
  EXPECT_EQ(load_window_state(file()),
            (WindowStateTable{{"Main", saved}, {"main2", saved}, {"popup-0", saved}}));
}

// A move first copies x and y into prev_x and prev_y, so the move to 0,0 on maximizing keeps 300
// as the position to restore. A move while minimized, such as to -32000,-32000, changes neither.
TEST_F(WindowStateTrackerTest, AMoveKeepsThePreviousPositionUnlessMinimized) {
  FakeWindow window;
  auto persistence = tracker();
  persistence.window_created("main", window);

  persistence.window_moved("main", window, {300, 200});
  EXPECT_EQ(persistence.table().at("main").prev_x, 100);
  EXPECT_EQ(persistence.table().at("main").prev_y, 50);
  EXPECT_EQ(persistence.table().at("main").x, 300);
  EXPECT_EQ(persistence.table().at("main").y, 200);

  window.maximized = true;
  persistence.window_moved("main", window, {0, 0});
  EXPECT_EQ(persistence.table().at("main").prev_x, 300);
  EXPECT_EQ(persistence.table().at("main").x, 0);

  window.minimized = true;
  persistence.window_moved("main", window, {-32000, -32000});
  EXPECT_EQ(persistence.table().at("main").prev_x, 300);
  EXPECT_EQ(persistence.table().at("main").x, 0);
}

// Sizes reported while maximized or minimized are dropped, which leaves the last normal size of
// 1000x650.
TEST_F(WindowStateTrackerTest, AResizeCountsOnlyWhenNeitherMaximizedNorMinimized) {
  FakeWindow window;
  auto persistence = tracker();
  persistence.window_created("main", window);

  persistence.window_resized("main", window, {1000, 650});
  EXPECT_EQ(persistence.table().at("main").width, 1000u);
  EXPECT_EQ(persistence.table().at("main").height, 650u);

  window.maximized = true;
  persistence.window_resized("main", window, {1920, 1080});
  window.maximized = false;
  window.minimized = true;
  persistence.window_resized("main", window, {0, 0});
  EXPECT_EQ(persistence.table().at("main").width, 1000u);
  EXPECT_EQ(persistence.table().at("main").height, 650u);
}

// Exit reads the live 1100x720 at 400,300 of the listed open window without any move or resize
// event.
TEST_F(WindowStateTrackerTest, TheExitRefreshesOpenWindowsAndWritesTheFile) {
  FakeWindow window;
  auto persistence = tracker();
  persistence.window_created("main", window);
  window.position = {400, 300};
  window.size = {1100, 720};
  persistence.exit({{"main", &window}});
  EXPECT_EQ(read_file(file()),
            format_window_state({{"main", {1100, 720, 400, 300, 0, 0, false, true, true, false}}}));
}

// For a maximized window the refresh keeps 1280x800 at 0,0 with prev 100,50 and ignores the live
// 1920x1080. Only maximized and fullscreen are refreshed, both to true.
TEST_F(WindowStateTrackerTest, TheRefreshKeepsSizeAndPositionOfAMaximizedWindow) {
  FakeWindow window;
  auto persistence = tracker();
  persistence.window_created("main", window);
  persistence.window_moved("main", window, {0, 0});
  window.maximized = true;
  window.fullscreen = true;
  window.position = {0, 0};
  window.size = {1920, 1080};
  persistence.exit({{"main", &window}});
  const WindowStateRecord expected{1280, 800, 0, 0, 100, 50, true, true, true, true};
  EXPECT_EQ(load_window_state(file()).at("main"), expected);
}

// A live size with a zero dimension is not taken, so the width stays at 1280.
TEST_F(WindowStateTrackerTest, TheRefreshIgnoresAZeroSize) {
  FakeWindow window;
  auto persistence = tracker();
  persistence.window_created("main", window);
  window.size = {0, 600};
  persistence.exit({{"main", &window}});
  EXPECT_EQ(load_window_state(file()).at("main").width, 1280u);
}

// window_closing records the state at close time, so exit with no open windows still writes
// maximized as true.
TEST_F(WindowStateTrackerTest, AClosingWindowKeepsItsLastState) {
  FakeWindow window;
  auto persistence = tracker();
  persistence.window_created("main", window);
  window.maximized = true;
  persistence.window_closing("main", window);
  persistence.exit({});
  EXPECT_TRUE(load_window_state(file()).at("main").maximized);
}

// The file lacks members, so it reads as an empty table. Nothing is restored, and exit writes a
// fresh record taken from the window.
TEST_F(WindowStateTrackerTest, AMalformedFileIsIgnoredAndThenOverwritten) {
  write_file(file(), R"({"main": {"width": 1000, "height": 700}})");
  FakeWindow window;
  auto persistence = tracker();
  persistence.window_created("main", window);
  EXPECT_THAT(window.requests, IsEmpty());
  persistence.exit({{"main", &window}});
  EXPECT_EQ(load_window_state(file()).size(), 1u);
  EXPECT_EQ(load_window_state(file()).at("main").width, 1280u);
}

// The parent path is a regular file, so saving fails. Exit must neither throw nor touch that file,
// which keeps its content "x".
TEST_F(WindowStateTrackerTest, AWriteFailureIsIgnored) {
  write_file(file().parent_path().parent_path() / "blocked", "x");
  WindowStateTracker persistence(file().parent_path().parent_path() / "blocked" / "f", 47,
                                 main_only);
  FakeWindow window;
  persistence.window_created("main", window);
  persistence.exit({{"main", &window}});
  EXPECT_EQ(read_file(file().parent_path().parent_path() / "blocked"), "x");
}

}  // namespace
}  // namespace ostrel::components::window_state
