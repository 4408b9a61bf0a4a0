#include "components/dialog/folder_picker.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "components/dialog/dialog_component.hpp"
#include "shell/app.hpp"
#include "shell/gtk/platform.hpp"
#include "shell/main_thread.hpp"
#include "shell/window_builder.hpp"
#include "support/gui/gui_test.hpp"

namespace ostrel::components::dialog {
namespace {

using testing::pump_until;
using testing::run_command;

// How xprop writes a window id.
std::string xprop_id(std::uint64_t id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(id));
  return text;
}

// The desktop's folder chooser in a private desktop session, answered with the keyboard.
class FolderPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::Builder builder;
    builder.component(std::make_unique<DialogComponent>("Ostrel"));
    auto app = std::move(builder).build(shell::ShellContext{.identifier = "com.ostrel.pickertest"},
                                        shell::gtk::make_platform());
    ASSERT_TRUE(app) << app.error();
    app_ = std::make_unique<shell::App>(std::move(*app));
    shell::mark_main_thread();
    auto owner = shell::WindowBuilder("main", *base::Url::parse("about:blank"))
                     .title("Picker owner")
                     .build(app_->handle());
    ASSERT_TRUE(owner) << owner.error();
    owner_ = *owner;
    ASSERT_TRUE(pump_until([&] { return owner_->is_visible().value_or(false); }));
  }

  // The X windows of this process that are on the screen.
  std::vector<std::string> visible_windows() {
    const std::string found = run_command("xdotool search --onlyvisible --pid " +
                                          std::to_string(::getpid()) + " 2>/dev/null");
    std::vector<std::string> windows;
    std::istringstream lines(found);
    for (std::string line; std::getline(lines, line);) windows.push_back(line);
    return windows;
  }

  // Asks from another thread, as the command's task does, and waits for the chooser's window:
  // the one window of this process on the screen that is not the owner.
  std::string open_picker(std::string title, std::shared_ptr<shell::Window> parent) {
    std::thread worker([&] {
      app_->handle().state<FolderPicker>().pick_folder(
          {std::move(title), std::move(parent)}, [this](std::optional<std::string> folder) {
            answers_.push_back(std::move(folder));
            answered_on_main_thread_ = shell::on_main_thread();
          });
    });
    worker.join();
    const std::string owner = std::to_string(testing::x11_window_id(*owner_));
    std::string picker;
    EXPECT_TRUE(pump_until([&] {
      for (const auto& window : visible_windows()) {
        if (window != owner) picker = window;
      }
      return !picker.empty();
    }));
    return picker;
  }

  bool on_screen(const std::string& window) {
    const auto windows = visible_windows();
    return std::find(windows.begin(), windows.end(), window) != windows.end();
  }

  std::string xprop(const std::string& window, const std::string& property) {
    return run_command("xprop -id " + window + " " + property);
  }

  // Sends the keys while the main loop runs, as it would in the program.
  void keys(const std::string& window, const std::string& actions) {
    std::atomic<bool> sent = false;
    std::thread typist([&] {
      run_command("xdotool windowactivate --sync " + window + " " + actions);
      sent = true;
    });
    EXPECT_TRUE(pump_until([&] { return sent.load(); }));
    typist.join();
  }

  // Waits for the one answer, and a little longer for a second one that must not come.
  std::vector<std::optional<std::string>> answers() {
    EXPECT_TRUE(pump_until([&] { return !answers_.empty(); }));
    testing::pump_for(std::chrono::milliseconds(300));
    return answers_;
  }

  std::unique_ptr<shell::App> app_;
  std::shared_ptr<shell::Window> owner_;
  std::vector<std::optional<std::string>> answers_;
  bool answered_on_main_thread_ = false;
};

// The chooser opens on recent files, where a typed location is not taken; a user goes to a
// folder first, and so does the test. The chooser resets its location entry when the folder
// has loaded, which can take a while on a busy machine, so the test waits before typing.
// "type" takes every argument after it.
const std::string TYPE_LOCATION = "key alt+Home sleep 1 key ctrl+l sleep 0.5 type --delay 20 ";

TEST_F(FolderPickerTest, ATypedFolderIsTheAnswerOnceOnTheMainThread) {
  const std::filesystem::path chosen =
      std::filesystem::path(std::getenv("HOME")) / "work folder \u00e9";
  std::filesystem::create_directory(chosen);
  const std::string picker = open_picker("Choose the folder your AI agent works in", owner_);
  ASSERT_FALSE(picker.empty());
  EXPECT_EQ(xprop(picker, "_NET_WM_NAME"),
            "_NET_WM_NAME(UTF8_STRING) = \"Choose the folder your AI agent works in\"\n");
  EXPECT_EQ(
      xprop(picker, "WM_TRANSIENT_FOR"),
      "WM_TRANSIENT_FOR(WINDOW): window id # " + xprop_id(testing::x11_window_id(*owner_)) + "\n");
  EXPECT_NE(xprop(picker, "_NET_WM_STATE").find("_NET_WM_STATE_MODAL"), std::string::npos);

  keys(picker, TYPE_LOCATION + "'" + chosen.string() + "'");
  keys(picker, "key Return");
  EXPECT_EQ(answers(), (std::vector<std::optional<std::string>>{chosen.string()}));
  EXPECT_TRUE(answered_on_main_thread_);
}

TEST_F(FolderPickerTest, AnEmptyTitleStaysEmptyAndEscapeAnswersNone) {
  const std::string picker = open_picker("", owner_);
  ASSERT_FALSE(picker.empty());
  EXPECT_EQ(xprop(picker, "_NET_WM_NAME"), "_NET_WM_NAME(UTF8_STRING) = \n");
  keys(picker, "key Escape");
  EXPECT_EQ(answers(), (std::vector<std::optional<std::string>>{std::nullopt}));
  EXPECT_TRUE(answered_on_main_thread_);
  EXPECT_TRUE(pump_until([&] { return !on_screen(picker); }));
}

TEST_F(FolderPickerTest, WithoutAParentThePickerHasNoOwner) {
  const std::filesystem::path chosen = std::filesystem::path(std::getenv("HOME")) / "other";
  std::filesystem::create_directory(chosen);
  const std::string picker = open_picker("No owner", nullptr);
  ASSERT_FALSE(picker.empty());
  EXPECT_EQ(xprop(picker, "WM_TRANSIENT_FOR"), "WM_TRANSIENT_FOR:  not found.\n");
  keys(picker, TYPE_LOCATION + "'" + chosen.string() + "'");
  keys(picker, "key Return");
  EXPECT_EQ(answers(), (std::vector<std::optional<std::string>>{chosen.string()}));
}

}  // namespace
}  // namespace ostrel::components::dialog

// GLib keeps its first quark block for ever once the table outgrows it, which the folder
// chooser makes it do. Only a full allocation stack shows that the block came from GLib's
// start-up, which the leak check's suppressions (tests/support/gui) let pass.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

// GTK 3's folder chooser loses file names in its own model and location completion while a
// location is typed, from functions that have no names to suppress them by.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libgtk-3.so\n"; }
