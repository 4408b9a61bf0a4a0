/*
 * Tests two bridge commands called directly with a shell::Invoke against a fake app.
 * ai_bridge_call checks its arguments and then passes the call to the managed AgentBridge, which
 * rejects it with "unavailable" because no companion lies beside the test executable.
 * ai_bridge_pick_folder opens a folder picker through a recording backend whose answers the tests
 * give by hand. Every reply lands in a Settled through the InvokeReply callback, so each test sees
 * whether a call was answered, and how.
 */
#include "app/agent_bridge/commands.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/agent_bridge/agent_bridge.hpp"
#include "components/dialog/folder_picker.hpp"
#include "shell/app.hpp"
#include "shell/window_builder.hpp"
#include "support/fake_shell/fake_shell.hpp"

namespace ostrel::app {
namespace {

using base::Json;
using components::dialog::FolderPicker;
using components::dialog::FolderPickerAnswer;
using components::dialog::FolderPickerBackend;

// Keeps every picker it is asked to show open until the test answers it.
class OpenPickers final : public FolderPickerBackend {
 public:
  // One picker request as shown; calling answer settles the command that opened it.
  struct Shown {
    std::string title;
    shell::NativeWindowHandle parent;
    FolderPickerAnswer answer;
  };

  // Stores the request instead of answering it, so the command stays pending until the test acts.
  void show(std::string title, shell::NativeWindowHandle parent,
            FolderPickerAnswer answer) override {
    shown.push_back({std::move(title), parent, std::move(answer)});
  }

  // Clearing this destroys the stored answers; the dropped-picker test shows that this alone
  // settles the call with null.
  std::vector<Shown> shown;
};

// answered stays false until the reply callback runs; value then holds the result or the error.
struct Settled {
  bool answered = false;
  bool ok = false;
  Json value;
};

// No companion lies beside the test executable, so a call that gets as far as the bridge is
// answered at once with "unavailable".
class BridgeCallCommandTest : public ::testing::Test {
 protected:
  // AgentBridge is registered before the app is built so that state<AgentBridge>() can find it
  // later.
  BridgeCallCommandTest() {
    shell::Builder builder;
    builder.manage(AgentBridge{});
    app_.emplace(testing::build_fake_app(std::move(builder)).app);
  }

  // The callback writes into a local that is returned by value, so only a reply given before
  // ai_bridge_call returns is seen, which the tests rely on.
  Settled call(shell::InvokePayload payload) {
    Settled settled;
    ai_bridge_call(shell::Invoke{"ai_bridge_call", std::move(payload), nullptr, nullptr, *app_,
                                 shell::InvokeReply([&settled](bool ok, Json value) {
                                   settled = {true, ok, std::move(value)};
                                 })});
    return settled;
  }

  // last_id counts the ids handed out, so 0 means no call got as far as taking one.
  std::uint64_t ids_taken() { return app_->state<AgentBridge>().status().last_id; }

  std::optional<shell::AppHandle> app_;
};

TEST_F(BridgeCallCommandTest, AnUnreadableArgumentIsRefusedBeforeAnIdIsTaken) {
  struct Case {
    shell::InvokePayload payload;
    std::string rejection;
  };
  // An array payload has no keys, so it reads as a missing key, and a bytes payload fails as soon
  // as a key is looked up.
  const Case cases[] = {
      {{Json::object()},
       "invalid args `action` for command `ai_bridge_call`: command ai_bridge_call missing "
       "required key action"},
      {{Json{{"params", 1}}},
       "invalid args `action` for command `ai_bridge_call`: command ai_bridge_call missing "
       "required key action"},
      {{Json{{"action", nullptr}}},
       "invalid args `action` for command `ai_bridge_call`: invalid type: null, expected a "
       "string"},
      {{Json{{"action", 7}}},
       "invalid args `action` for command `ai_bridge_call`: invalid type: integer `7`, expected "
       "a string"},
      {{Json::array({"echo"})},
       "invalid args `action` for command `ai_bridge_call`: command ai_bridge_call missing "
       "required key action"},
      {{std::vector<std::uint8_t>{'{', '}'}},
       "invalid args `action` for command `ai_bridge_call`: command ai_bridge_call expected a "
       "value for key action but the IPC call used a bytes payload"},
  };
  for (const auto& c : cases) {
    const Settled settled = call(c.payload);
    ASSERT_TRUE(settled.answered) << c.rejection;
    EXPECT_FALSE(settled.ok);
    EXPECT_EQ(settled.value, Json(c.rejection));
  }
  EXPECT_EQ(ids_taken(), 0u);
  // Refused arguments also leave the bridge without a companion set.
  EXPECT_FALSE(app_->state<AgentBridge>().status().companion.has_value());
}

TEST_F(BridgeCallCommandTest, ReadableArgumentsReachTheBridgeAndItsErrorRejectsTheCall) {
  // Absent or null params and context, and non-object values for them, are all accepted.
  const Json arguments[] = {
      {{"action", "echo"}},
      {{"action", ""}, {"params", nullptr}, {"context", nullptr}},
      {{"action", "echo"}, {"params", Json::array()}, {"context", 0}},
  };
  for (const auto& args : arguments) {
    const Settled settled = call({args});
    ASSERT_TRUE(settled.answered) << args;
    EXPECT_FALSE(settled.ok);
    EXPECT_EQ(base::write_json(settled.value),
              R"({"code":"unavailable","message":"The AI agent bridge is missing from this )"
              R"(installation"})");
  }
  // Each of the three accepted calls took an id before the bridge refused it, so the count reaches
  // 3.
  EXPECT_EQ(ids_taken(), 3u);
}

class PickFolderCommandTest : public ::testing::Test {
 protected:
  // The FolderPicker is given the recording backend, and window_ is the fake window the platform
  // created for "main".
  PickFolderCommandTest() {
    auto built = testing::build_fake_app();
    platform_ = built.platform;
    app_.emplace(built.app);
    app_->manage(FolderPicker(*app_, pickers_));
    auto window =
        shell::WindowBuilder("main", *base::Url::parse("https://app.example/")).build(*app_);
    // A constructor cannot use ASSERT, so a failed window build throws to stop the test.
    if (!window) throw std::runtime_error(window.error());
    window_ = platform_->created.back();
  }

  // Runs the task body as the command table's task would, then lets the main thread work.
  Settled& pick(shell::InvokePayload payload, std::shared_ptr<shell::Window> window) {
    // Each Settled lives on the heap in calls_, so its address stays fixed while later picks grow
    // the vector and a late answer still finds it.
    Settled& settled = *calls_.emplace_back(std::make_unique<Settled>());
    ai_bridge_pick_folder(shell::Invoke{"ai_bridge_pick_folder", std::move(payload), nullptr,
                                        std::move(window), *app_,
                                        shell::InvokeReply([&settled](bool ok, Json value) {
                                          settled = {true, ok, std::move(value)};
                                        })});
    platform_->run_posted();
    return settled;
  }
  // Picks from the fixture's own window.
  Settled& pick(Json arguments) { return pick({std::move(arguments)}, window_); }

  // Outlives the pickers: a picker let go of at the end still settles its call.
  std::vector<std::unique_ptr<Settled>> calls_;
  testing::FakePlatform* platform_ = nullptr;
  std::optional<shell::AppHandle> app_;
  // Shared by the test and the FolderPicker, so the test can read and answer what the picker was
  // asked to show.
  std::shared_ptr<OpenPickers> pickers_ = std::make_shared<OpenPickers>();
  std::shared_ptr<testing::FakeWindow> window_;
};

TEST_F(PickFolderCommandTest, TheTitleIsTheDefaultUnlessTextIsGiven) {
  struct Case {
    Json arguments;
    std::string title;
  };
  // A null title, an empty object or a non-object payload all give the default title; an empty
  // string is kept as given, and other keys are ignored.
  const Case cases[] = {
      {Json::object(), "Choose the folder your AI agent works in"},
      {{{"title", nullptr}}, "Choose the folder your AI agent works in"},
      {Json::array(), "Choose the folder your AI agent works in"},
      {{{"title", ""}}, ""},
      {{{"title", "Pick the project"}, {"other", 1}}, "Pick the project"},
  };
  for (const auto& c : cases) {
    pickers_->shown.clear();
    const Settled& settled = pick(c.arguments);
    ASSERT_EQ(pickers_->shown.size(), 1u) << c.arguments;
    EXPECT_EQ(pickers_->shown[0].title, c.title) << c.arguments;
    // The owner is the fake window's own address as a native handle.
    EXPECT_EQ(pickers_->shown[0].parent, static_cast<shell::NativeWindowHandle>(window_.get()));
    EXPECT_FALSE(settled.answered) << "the call waits for the picker";
  }
}

TEST_F(PickFolderCommandTest, AChosenFolderResolvesWithItsPath) {
  const Settled& settled = pick(Json::object());
  ASSERT_EQ(pickers_->shown.size(), 1u);
  // The path reaches the caller unchanged, non-ASCII text included.
  pickers_->shown[0].answer("/home/user/projects/ostrel \u00e9");
  ASSERT_TRUE(settled.answered);
  EXPECT_TRUE(settled.ok);
  EXPECT_EQ(settled.value, Json("/home/user/projects/ostrel \u00e9"));
}

TEST_F(PickFolderCommandTest, ACancelledOrDroppedPickerResolvesWithNull) {
  const Settled& cancelled = pick(Json::object());
  const Settled& dropped = pick(Json::object());
  ASSERT_EQ(pickers_->shown.size(), 2u);

  pickers_->shown[0].answer(std::nullopt);
  ASSERT_TRUE(cancelled.answered);
  EXPECT_TRUE(cancelled.ok);
  EXPECT_EQ(cancelled.value, Json(nullptr));

  EXPECT_FALSE(dropped.answered);
  pickers_->shown.clear();
  // Clearing the list destroys the second picker's answer without calling it, and that alone
  // settles the call with null.
  ASSERT_TRUE(dropped.answered);
  EXPECT_TRUE(dropped.ok);
  EXPECT_EQ(dropped.value, Json(nullptr));
}

TEST_F(PickFolderCommandTest, EachOpenPickerAnswersItsOwnCall) {
  const Settled& first = pick({{"title", "first"}});
  const Settled& second = pick({{"title", "second"}});
  ASSERT_EQ(pickers_->shown.size(), 2u);
  // Answering in reverse order shows that each answer is tied to its own call, not to the order of
  // opening.
  pickers_->shown[1].answer("/srv/second");
  pickers_->shown[0].answer("/srv/first");
  EXPECT_EQ(first.value, Json("/srv/first"));
  EXPECT_EQ(second.value, Json("/srv/second"));
}

TEST_F(PickFolderCommandTest, WithoutTheCallingWindowsNativeWindowThePickerHasNoOwner) {
  // The picker is left without an owner in three cases: the native window lookup fails, the window
  // has been destroyed, and the call comes from no window.
  window_->error = "no native window";
  pick(Json::object());
  window_->error.reset();
  window_->destroy();
  pick(Json::object());
  pick({Json::object()}, nullptr);
  ASSERT_EQ(pickers_->shown.size(), 3u);
  for (const auto& shown : pickers_->shown) {
    EXPECT_EQ(shown.parent, nullptr);
    EXPECT_EQ(shown.title, "Choose the folder your AI agent works in");
  }
}

TEST_F(PickFolderCommandTest, AnUnreadableTitleIsRefusedAndNoPickerOpens) {
  struct Case {
    shell::InvokePayload payload;
    std::string rejection;
  };
  // A title of the wrong type or a bytes payload is refused before any picker is asked for.
  const Case cases[] = {
      {{Json{{"title", 5}}},
       "invalid args `title` for command `ai_bridge_pick_folder`: invalid type: integer `5`, "
       "expected a string"},
      {{Json{{"title", false}}},
       "invalid args `title` for command `ai_bridge_pick_folder`: invalid type: boolean "
       "`false`, expected a string"},
      {{std::vector<std::uint8_t>{1, 2, 3}},
       "invalid args `title` for command `ai_bridge_pick_folder`: command ai_bridge_pick_folder "
       "expected a value for key title but the IPC call used a bytes payload"},
  };
  for (const auto& c : cases) {
    const Settled& settled = pick(c.payload, window_);
    ASSERT_TRUE(settled.answered) << c.rejection;
    EXPECT_FALSE(settled.ok);
    EXPECT_EQ(settled.value, Json(c.rejection));
  }
  // No refused call reached the backend.
  EXPECT_TRUE(pickers_->shown.empty());
}

}  // namespace
}  // namespace ostrel::app
