/*
 * Pins the values and small helpers used at startup: which window label has its state tracked, the
 * window-state flags, the fatal message texts, the main window's label, title and sizes, the app
 * URL, and the context built on its own thread.
 */
#include "app/lib/run.hpp"

#include <gtest/gtest.h>

#include "app/context/build_config.hpp"
#include "app/lib/context_thread.hpp"
#include "app/lib/setup.hpp"
#include "app/main_window/app_url.hpp"
#include "app/main_window/main_window.hpp"

namespace ostrel::app {
namespace {

TEST(Run, OnlyTheMainWindowIsTracked) {
  EXPECT_TRUE(track_main_window_only("main"));
  // Matching is exact and case-sensitive. Other casing, extra or missing characters, surrounding
  // spaces and the empty label all fail.
  for (const char* label : {"Main", "MAIN", "main2", "mai", "main ", " main", "popup-0", ""}) {
    EXPECT_FALSE(track_main_window_only(label)) << label;
  }
}

TEST(Run, WindowStateFlagsSaveEverythingButDecorations) {
  EXPECT_EQ(WINDOW_STATE_FLAGS, 47u);
  // Whatever bits make up 47, the decorations flag is not among them.
  EXPECT_EQ(WINDOW_STATE_FLAGS & components::window_state::DECORATIONS, 0u);
}

TEST(Run, FatalTextsAreExact) {
  EXPECT_EQ(CONTEXT_THREAD_FAILED, "unable to create thread with 8MiB stack");
  // 8388608 is 8 × 1024 × 1024, the same 8MiB the message names.
  EXPECT_EQ(CONTEXT_THREAD_STACK_SIZE, 8388608u);
  EXPECT_EQ(INVALID_APP_URL, "invalid Ostrel app URL");
}

TEST(Run, MainWindowSettings) {
  EXPECT_EQ(MAIN_WINDOW_LABEL, "main");
  EXPECT_EQ(MAIN_WINDOW_TITLE, "Ostrel");
  EXPECT_EQ(MAIN_WINDOW_SIZE, (shell::LogicalSize{1280.0, 800.0}));
  EXPECT_EQ(MAIN_WINDOW_MIN_SIZE, (shell::LogicalSize{900.0, 600.0}));
}

TEST(Run, AppUrlIsTheRootOfTheHostedOrigin) {
  EXPECT_EQ(app_url().href(), "https://" + std::string(build_config::HOSTED_HOST) + "/");
}

TEST(Run, TheContextIsBuiltOnItsThread) {
  // Even with an empty AssetTable, the context built on its thread carries the program's
  // identifier.
  const AppContext context = build_context_on_thread(AssetTable{});
  EXPECT_EQ(context.config.identity.identifier, "com.ostrel.app");
}

}  // namespace
}  // namespace ostrel::app
