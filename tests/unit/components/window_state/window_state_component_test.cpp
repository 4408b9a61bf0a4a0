/*
 * Runs WindowStateComponent on the fake shell and checks what it writes to the window-state file
 * when the run ends, either by exit or by a lost display. The fixture points XDG_CONFIG_HOME at a
 * temporary folder, so the file lives under com.ostrel.app there. Each case restores "main" from a
 * prepared file and feeds it move and resize events. It then changes the window's live position
 * and size without any event before passing the run event.
 */
#include "components/window_state/window_state_component.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "components/window_state/window_state_file.hpp"
#include "shell/window_builder.hpp"
#include "support/fake_shell/fake_shell.hpp"
#include "temp_folder.hpp"

namespace ostrel::components::window_state {
namespace {

bool main_only(std::string_view label) { return label == "main"; }

// Record fields in order: width, height, x, y, prev_x, prev_y, then maximized, visible, decorated
// and fullscreen.
const WindowStateRecord SAVED_MAIN{1000, 700, 40, 30, 0, 0, false, true, true, false};
// OTHER_LABEL belongs to a window that never opens; both cases expect it to be written back
// unchanged.
const WindowStateRecord OTHER_LABEL{640, 480, 7, 8, 9, 10, false, true, true, false};

struct EndCase {
  const char* name;
  shell::RunEvent event;
  // What the file holds for "main" afterwards.
  WindowStateRecord main;
};

// The component on the fake shell: the main window is restored from the file, moved and
// resized by its user, and then says it is elsewhere, as a toolkit that was never told of a
// last change would.
class WindowStateComponentEnd : public ::testing::TestWithParam<EndCase> {
 protected:
  // The variable is overwritten here and unset again afterwards, so each test's file lands in its
  // own folder.
  WindowStateComponentEnd() { ::setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1); }
  ~WindowStateComponentEnd() override { ::unsetenv("XDG_CONFIG_HOME"); }

  std::filesystem::path file() const {
    return folder_.path() / "com.ostrel.app" / WINDOW_STATE_FILE_NAME;
  }

 private:
  TempFolder folder_;
};

TEST_P(WindowStateComponentEnd, SavesTheRecordedTableOrTheLiveWindows) {
  write_file(file(), format_window_state({{"main", SAVED_MAIN}, {"settings", OTHER_LABEL}}));
  auto owned = std::make_unique<WindowStateComponent>(47, main_only);
  WindowStateComponent& component = *owned;
  shell::Builder builder;
  builder.component(std::move(owned));
  auto [app, platform] = testing::build_fake_app(std::move(builder));
  ASSERT_TRUE(shell::WindowBuilder("main", *base::Url::parse("https://app.example/")).build(app));
  const auto window = platform->created.at(0);

  window->emit(shell::WindowMoved{{300, 200}});
  window->emit(shell::WindowResized{{1100, 720}});
  window->position = {5, 6};
  window->size = {1200, 750};
  // The requests made while restoring are saved, so the test can show that the end event requests
  // nothing more.
  const std::vector<std::string> requests = window->requests;
  component.on_run_event(app, GetParam().event);

  EXPECT_EQ(read_file(file()),
            format_window_state({{"main", GetParam().main}, {"settings", OTHER_LABEL}}));
  EXPECT_EQ(window->requests, requests);
  platform->drop_pending();
}

// On exit the file takes the live 1200x750 at 5,6. On a lost display it keeps 1100x720 at 300,200
// from the events. Both keep prev 40,30, the restored position before the move.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowStateComponentEnd,
    ::testing::Values(EndCase{"TheExitRefreshesFromTheWindow",
                              shell::RunEvent::exit,
                              {1200, 750, 5, 6, 40, 30, false, true, true, false}},
                      EndCase{"ALostDisplaySavesWhatTheMovesAndResizesRecorded",
                              shell::RunEvent::display_lost,
                              {1100, 720, 300, 200, 40, 30, false, true, true, false}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace ostrel::components::window_state
