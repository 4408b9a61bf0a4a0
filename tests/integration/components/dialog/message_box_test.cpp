/*
 * Drives the dialog component's message box end to end. Each test builds a shell app on the GTK
 * platform that holds only a DialogComponent, asks for a box from a worker thread, finds its
 * window by exact title with xdotool, and answers it with simulated keys. The callback records
 * every answer and whether it ran on the main thread. The tests check that Return gives true, and
 * that Escape and Tab-then-space give false, each exactly once.
 */
#include "components/dialog/message_box.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "components/dialog/dialog_component.hpp"
#include "shell/app.hpp"
#include "shell/gtk/platform.hpp"
#include "shell/main_thread.hpp"
#include "support/gui/gui_test.hpp"

namespace ostrel::components::dialog {
namespace {

// The real message box in a private desktop session, answered with the keyboard.
class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::Builder builder;
    builder.component(std::make_unique<DialogComponent>("Ostrel"));
    auto app = std::move(builder).build(shell::ShellContext{.identifier = "com.ostrel.dialogtest"},
                                        shell::gtk::make_platform());
    ASSERT_TRUE(app) << app.error();
    app_ = std::make_unique<shell::App>(std::move(*app));
    // Marks this test thread as the main one; the on_main_thread() check in the callback is
    // measured against it, so the worker thread in show_from_worker does not count.
    shell::mark_main_thread();
  }

  // Asks for the box from another thread, as the update task does, and waits until it shows.
  void show_from_worker(MessageBox box) {
    // Capturing box by reference is fine because join() ends the thread before this frame returns.
    // The callback captures this, so it may run later on whatever thread delivers the answer.
    std::thread worker([&box, this] {
      std::move(box).show([this](bool first_button) {
        answers_.push_back(first_button);
        answered_on_main_thread_ = shell::on_main_thread();
      });
    });
    worker.join();
    // The box appears asynchronously, so the main loop is pumped until xdotool finds a window with
    // exactly this name. A failed ASSERT returns from this helper only, and the test then fails
    // while waiting for an answer.
    ASSERT_TRUE(testing::pump_until([&] { return !window_named(title_).empty(); }));
  }

  std::string window_named(const std::string& title) {
    // The ^ and $ anchors stop a window whose title only contains title_ from matching. The output
    // is one window id per line, and it is empty when nothing matches.
    return testing::run_command("xdotool search --name '^" + title + "$' 2>/dev/null");
  }

  void press(const std::string& key) {
    const std::string window = window_named(title_);
    // When several windows match, only the first id is used; --sync waits until the window is
    // active before the keys are sent.
    testing::run_command("xdotool windowactivate --sync " + window.substr(0, window.find('\n')) +
                         " key " + key);
  }

  Dialogs& dialogs() { return app_->handle().state<Dialogs>(); }

  std::unique_ptr<shell::App> app_;
  std::string title_ = "Update ready";
  std::vector<bool> answers_;
  bool answered_on_main_thread_ = false;
};

TEST_F(MessageBoxTest, TheFirstButtonAnswersTrueOnceOnTheMainThread) {
  show_from_worker(std::move(dialogs()
                                 .message_box("Ostrel 0.1.2 is ready.")
                                 .title(title_)
                                 .buttons("Restart now", "Later")));
  press("Return");
  ASSERT_TRUE(testing::pump_until([&] { return !answers_.empty(); }));
  // Pumping for 200 ms more gives a second answer time to arrive, so the exact comparison below
  // proves that the callback ran only once.
  testing::pump_for(std::chrono::milliseconds(200));
  EXPECT_EQ(answers_, std::vector<bool>{true});
  EXPECT_TRUE(answered_on_main_thread_);
  // Answering must also take the box off the screen.
  EXPECT_TRUE(testing::pump_until([&] { return window_named(title_).empty(); }));
}

TEST_F(MessageBoxTest, ClosingTheBoxAnswersFalse) {
  show_from_worker(std::move(dialogs()
                                 .message_box("Ostrel 0.1.2 is ready.")
                                 .title(title_)
                                 .buttons("Restart now", "Later")));
  press("Escape");
  ASSERT_TRUE(testing::pump_until([&] { return !answers_.empty(); }));
  EXPECT_EQ(answers_, std::vector<bool>{false});
}

TEST_F(MessageBoxTest, TheSecondButtonAnswersFalse) {
  show_from_worker(std::move(dialogs()
                                 .message_box("Ostrel 0.1.2 is ready.")
                                 .title(title_)
                                 .buttons("Restart now", "Later")));
  // Focus starts on the first button; Tab moves it to the second.
  press("Tab space");
  ASSERT_TRUE(testing::pump_until([&] { return !answers_.empty(); }));
  EXPECT_EQ(answers_, std::vector<bool>{false});
}

TEST_F(MessageBoxTest, TheTitleStartsAsTheApplicationsName) {
  // No title() is set on this box, so it is found under the name given to DialogComponent in
  // SetUp.
  title_ = "Ostrel";
  show_from_worker(dialogs().message_box("Hello"));
  press("Return");
  ASSERT_TRUE(testing::pump_until([&] { return !answers_.empty(); }));
  EXPECT_EQ(answers_, std::vector<bool>{true});
}

}  // namespace
}  // namespace ostrel::components::dialog
