/*
 * Tests the GTK window against a real X server and window manager. Frame and hint properties are
 * read with xprop, pointer input is sent with xdotool, and the window's own reports of position,
 * size, state and monitors are checked. The window manager answers asynchronously, so most checks
 * pump the main loop until a value appears rather than reading it once.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "shell_fixture.hpp"

namespace ostrel::shell {
namespace {

using testing::pump_until;
using testing::run_command;

class GtkWindowTest : public ShellGtkTest {
 protected:
  // Several tests rely on these numbers: a 1280 by 800 content area, a 900 by 600 minimum, and no
  // frame.
  std::shared_ptr<Window> open_undecorated() {
    return open(WindowBuilder("main", url("about:blank"))
                    .title("Ostrel")
                    .inner_size({1280, 800})
                    .min_inner_size({900, 600})
                    .decorations(false)
                    .shadow(true));
  }

  // One pointer action, then time for the toolkit to see it, as it would between real events.
  void pointer(const std::string& action) {
    run_command("xdotool " + action);
    testing::pump_for(std::chrono::milliseconds(250));
  }
};

TEST_F(GtkWindowTest, AnUndecoratedWindowHasNoFrameAndItsInnerSize) {
  auto window = open_undecorated();
  ASSERT_TRUE(window);
  // The window manager may report another size at first, so the frame checks wait until the
  // requested size has settled.
  ASSERT_TRUE(pump_until([&] { return window->inner_size() == PhysicalSize{1280, 800}; }));
  EXPECT_EQ(window->is_decorated(), false);
  EXPECT_EQ(window->is_resizable(), true);
  EXPECT_EQ(window->title(), "Ostrel");
  // Without a frame, the outer size equals the inner size.
  EXPECT_EQ(window->outer_size(), (PhysicalSize{1280, 800}));
  const std::string hints = xprop(*window, "_MOTIF_WM_HINTS _NET_FRAME_EXTENTS");
  EXPECT_NE(hints.find("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x0, 0x0, 0x0, 0x0"),
            std::string::npos)
      << hints;
  // The window manager adds no frame to this window.
  EXPECT_NE(hints.find("_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0"), std::string::npos) << hints;
}

TEST_F(GtkWindowTest, TheMinimumInnerSizeHoldsAgainstTheWindowManager) {
  auto window = open_undecorated();
  ASSERT_TRUE(window);
  // 500 by 400 is below the minimum, so the window must settle at 900 by 600 instead.
  run_command("xdotool windowsize " + std::to_string(testing::x11_window_id(*window)) + " 500 400");
  EXPECT_TRUE(pump_until([&] {
    return window->inner_size() == PhysicalSize{900, 600};
  })) << window->inner_size()->width
      << "x" << window->inner_size()->height;
  // A size above the minimum is accepted.
  run_command("xdotool windowsize " + std::to_string(testing::x11_window_id(*window)) +
              " 1100 700");
  EXPECT_TRUE(pump_until([&] { return window->inner_size()->width > 1000; }));
}

TEST_F(GtkWindowTest, AnUndecoratedWindowResizesFromItsRightEdge) {
  auto window = open_undecorated();
  ASSERT_TRUE(window);
  ASSERT_TRUE(pump_until([&] { return window->inner_size() == PhysicalSize{1280, 800}; }));
  // Wherever the window manager placed it, its right edge must be on the screen to be dragged.
  run_command("xdotool windowmove " + std::to_string(testing::x11_window_id(*window)) + " 40 40");
  ASSERT_TRUE(pump_until([&] {
    const auto at = window->inner_position();
    return at && at->x < 200 && at->y < 200;
  }));
  const PhysicalPosition inner = *window->inner_position();
  // Two pixels right of the content's right edge; with inner.x at 40 this is x 1322.
  const std::string edge_x = std::to_string(inner.x + 1280 + 2);
  const std::string middle_y = std::to_string(inner.y + 400);
  // Several steps, and the drag again if it was lost: on a busy machine the window manager may
  // take the drag over only after the first motions have gone by, or not at all.
  const auto drag = [&] {
    pointer("mousemove " + edge_x + " " + middle_y);
    pointer("mousedown 1");
    // The last motion leaves the edge at inner.x + 1100, so a drag that took hold makes the width
    // drop below 1200.
    for (const int x : {1250, 1200, 1150, 1100}) {
      pointer("mousemove " + std::to_string(inner.x + x) + " " + middle_y);
    }
    pointer("mouseup 1");
    return pump_until([&] { return window->inner_size()->width < 1200; },
                      std::chrono::seconds(10));
  };
  // Up to three tries; || stops at the first drag that shrinks the window.
  EXPECT_TRUE(drag() || drag() || drag()) << window->inner_size()->width;
}

TEST_F(GtkWindowTest, ADecoratedWindowGetsTheWindowManagersFrame) {
  // Decorations are left at their default, unlike open_undecorated.
  auto window = open(WindowBuilder("popup-0", url("about:blank")).inner_size({500, 600}));
  ASSERT_TRUE(window);
  EXPECT_EQ(window->is_decorated(), true);
  ASSERT_TRUE(pump_until([&] {
    // Nonzero frame extents show that the window manager framed the window.
    return xprop(*window, "_NET_FRAME_EXTENTS").find("= 0, 0, 0, 0") == std::string::npos;
  }));
  // The frame adds a title bar, so the outer height exceeds the 600-pixel content.
  EXPECT_TRUE(pump_until([&] { return window->outer_size()->height > 600; }));
}

TEST_F(GtkWindowTest, UserAttentionSetsAndClearsTheUrgencyHint) {
  auto window = open_undecorated();
  ASSERT_TRUE(window);
  constexpr std::string_view URGENT = "The urgency hint bit is set";
  // informational sets the urgency hint, and none clears it again.
  ASSERT_TRUE(window->request_user_attention(UserAttention::informational));
  EXPECT_TRUE(
      pump_until([&] { return xprop(*window, "WM_HINTS").find(URGENT) != std::string::npos; }));
  ASSERT_TRUE(window->request_user_attention(UserAttention::none));
  EXPECT_TRUE(
      pump_until([&] { return xprop(*window, "WM_HINTS").find(URGENT) == std::string::npos; }));
}

TEST_F(GtkWindowTest, MovesAndResizesAreReportedAndReadBack) {
  auto window = open(WindowBuilder("main", url("about:blank")).inner_size({800, 600}));
  ASSERT_TRUE(window);
  std::vector<WindowEvent> events;
  window->add_event_listener([&](Window&, const WindowEvent& event) { events.push_back(event); });
  ASSERT_TRUE(window->set_position({123, 77}));
  ASSERT_TRUE(window->set_size({1000, 700}));
  // Events are compared by equality, so only an event carrying exactly the wanted values counts.
  const auto seen = [&](auto wanted) {
    for (const auto& event : events) {
      if (event == WindowEvent(wanted)) return true;
    }
    return false;
  };
  EXPECT_TRUE(pump_until([&] { return seen(WindowMoved{{123, 77}}); }));
  EXPECT_TRUE(pump_until([&] { return seen(WindowResized{{1000, 700}}); }));
  EXPECT_EQ(window->outer_position(), (PhysicalPosition{123, 77}));
  EXPECT_EQ(window->inner_size(), (PhysicalSize{1000, 700}));
}

TEST_F(GtkWindowTest, MaximiseMinimiseAndFullScreenAreReportedAsStateChanges) {
  auto window = open(WindowBuilder("main", url("about:blank")).inner_size({800, 600}));
  ASSERT_TRUE(window);
  int changes = 0;
  window->add_event_listener([&](Window&, const WindowEvent& event) {
    if (std::holds_alternative<WindowStateChanged>(event)) ++changes;
  });
  ASSERT_TRUE(window->maximize());
  EXPECT_TRUE(pump_until([&] { return window->is_maximized().value_or(false); }));
  ASSERT_TRUE(window->toggle_maximize());
  EXPECT_TRUE(pump_until([&] { return !window->is_maximized().value_or(true); }));
  ASSERT_TRUE(window->set_fullscreen(true));
  EXPECT_TRUE(pump_until([&] { return window->is_fullscreen().value_or(false); }));
  ASSERT_TRUE(window->set_fullscreen(false));
  EXPECT_TRUE(pump_until([&] { return !window->is_fullscreen().value_or(true); }));
  ASSERT_TRUE(window->minimize());
  EXPECT_TRUE(pump_until([&] { return window->is_minimized().value_or(false); }));
  ASSERT_TRUE(window->unminimize());
  ASSERT_TRUE(window->set_focus());
  EXPECT_TRUE(pump_until([&] { return !window->is_minimized().value_or(true); }));
  EXPECT_TRUE(pump_until([&] { return window->is_focused().value_or(false); }));
  // Six requested changes (maximise, restore, full screen on and off, minimise, restore), each
  // expected to report at least one state change.
  EXPECT_GE(changes, 6);
}

TEST_F(GtkWindowTest, StartDraggingMovesTheWindowOnlyWhileTheButtonIsDown) {
  auto window = open(WindowBuilder("main", url("about:blank"))
                         .inner_size({800, 600})
                         .position({100, 100})
                         .decorations(false));
  ASSERT_TRUE(window);
  // The drag arithmetic below starts from this exact position.
  ASSERT_TRUE(pump_until([&] { return window->outer_position() == PhysicalPosition{100, 100}; }));
  pointer("mousemove 400 300");
  pointer("mousedown 1");
  ASSERT_TRUE(window->start_dragging());
  pointer("mousemove 500 350");
  pointer("mousemove 600 400");
  pointer("mouseup 1");
  EXPECT_TRUE(pump_until([&] {
    // The pointer moved from 400,300 to 600,400, that is by 200,100, so the window goes from
    // 100,100 to 300,200.
    return window->outer_position() == PhysicalPosition{300, 200};
  })) << window->outer_position()->x
      << "," << window->outer_position()->y;

  // With the button up, the request does nothing, and the window does not follow the pointer.
  ASSERT_TRUE(window->start_dragging());
  pointer("mousemove 700 500");
  testing::pump_for(std::chrono::milliseconds(500));
  // The window stays where the first drag left it.
  EXPECT_EQ(window->outer_position(), (PhysicalPosition{300, 200}));
}

TEST_F(GtkWindowTest, MonitorsDescribeTheScreen) {
  auto window = open(WindowBuilder("main", url("about:blank")));
  ASSERT_TRUE(window);
  auto monitors = window->available_monitors();
  ASSERT_TRUE(monitors);
  // The session provides a single 1920 by 1080 screen at scale 1.
  ASSERT_EQ(monitors->size(), 1U);
  EXPECT_EQ((*monitors)[0].position, (PhysicalPosition{0, 0}));
  EXPECT_EQ((*monitors)[0].size, (PhysicalSize{1920, 1080}));
  EXPECT_EQ((*monitors)[0].scale_factor, 1.0);
  auto current = window->current_monitor();
  ASSERT_TRUE(current && current->has_value());
  EXPECT_EQ((*current)->size, (PhysicalSize{1920, 1080}));
  EXPECT_EQ(window->scale_factor(), 1.0);
}

class GtkWindowIconTest : public GtkWindowTest {
 protected:
  ShellContext context() override {
    ShellContext context = GtkWindowTest::context();
    // 2 x 1 pixels: opaque red, then half-transparent blue.
    context.default_window_icon =
        Icon{.rgba = {255, 0, 0, 255, 0, 0, 255, 128}, .width = 2, .height = 1};
    return context;
  }
};

TEST_F(GtkWindowIconTest, EveryWindowShowsTheDefaultIcon) {
  auto window = open(WindowBuilder("main", url("about:blank")));
  ASSERT_TRUE(window);
  const std::string icon = xprop(*window, "_NET_WM_ICON");
  // xprop prints each icon with its dimensions, so the 2 by 1 default icon appears as "Icon (2 x
  // 1)".
  EXPECT_NE(icon.find("Icon (2 x 1)"), std::string::npos) << icon;
}

TEST_F(GtkWindowTest, RequestsToAClosedWindowAnswerThatItIsClosed) {
  auto window = open(WindowBuilder("main", url("about:blank")));
  ASSERT_TRUE(window);
  bool destroyed = false;
  window->add_event_listener([&](Window&, const WindowEvent& event) {
    destroyed = destroyed || std::holds_alternative<WindowDestroyed>(event);
  });
  ASSERT_TRUE(window->close());
  ASSERT_TRUE(pump_until([&] { return destroyed; }));
  // Once destroyed, the window is gone from the app's list, though the test still holds it.
  EXPECT_EQ(app().window("main"), nullptr);
  // Requests on the held window and on its web view fail with the same message.
  EXPECT_EQ(window->set_title("x").error(), "the window is closed");
  EXPECT_EQ(window->webview()->evaluate_script("1").error(), "the window is closed");
}

}  // namespace
}  // namespace ostrel::shell
