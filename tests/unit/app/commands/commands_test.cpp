/*
 * Drives dispatch_command through a fake-platform app that manages an AgentBridge. Each call
 * builds an Invoke whose reply writes into a shared optional. That lets a test tell whether a
 * command answered before dispatch returned, or only once run_tasks drained the manual runtime.
 * Synchronous commands answer at once, while bridge and folder-picker calls answer from one queued
 * task that reads the arguments. Picker display also needs run_posted. Names outside the table
 * come back unmatched and queue nothing.
 */
#include "app/commands/commands.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/agent_bridge/agent_bridge.hpp"
#include "components/dialog/folder_picker.hpp"
#include "shell/app.hpp"
#include "support/fake_shell/fake_shell.hpp"

namespace ostrel::app {
namespace {

using base::Json;
using testing::FakePlatform;

// What the reply callback received: its success flag and its value, which on a refusal is the
// error text or object.
struct Answer {
  bool ok = false;
  Json value;
};

// The command table on the fake backend. No companion program lies beside the test, so a
// bridge call that gets as far as starting one is refused as unavailable.
class CommandTableTest : public ::testing::Test {
 protected:
  // Throwing on a failed build makes gtest report the test as failed before any command runs.
  void SetUp() override {
    auto platform = std::make_unique<FakePlatform>();
    // The raw pointer is taken before the platform moves into the builder. It stays usable while
    // app_ owns the platform.
    platform_ = platform.get();
    shell::Builder builder;
    builder.manage(AgentBridge{});
    auto app = std::move(builder).build(shell::ShellContext{.identifier = "com.ostrel.test"},
                                        std::move(platform));
    if (!app) throw std::runtime_error(app.error());
    app_.emplace(std::move(*app));
  }

  // answer is shared so the reply, which may run later from a queued task, writes into storage
  // that outlives call().
  struct Call {
    bool matched = false;
    std::shared_ptr<std::optional<Answer>> answer;
  };

  Call call(std::string name, shell::InvokePayload payload) {
    auto answer = std::make_shared<std::optional<Answer>>();
    shell::Invoke invoke{.command = std::move(name),
                         .payload = std::move(payload),
                         .webview = nullptr,
                         .window = nullptr,
                         .app = app_->handle(),
                         .reply = shell::InvokeReply([answer](bool ok, Json value) {
                           *answer = Answer{ok, std::move(value)};
                         })};
    // dispatch_command reports whether the name was in the command table; the reply may still be
    // pending.
    const bool matched = dispatch_command(invoke);
    return {matched, answer};
  }

  Call call(std::string name, Json args) {
    return call(std::move(name), shell::InvokePayload{std::move(args)});
  }

  // run_ready returns how many tasks it ran, so tests can assert that exactly zero or one task was
  // queued.
  std::size_t run_tasks() { return platform_->manual_runtime().run_ready(); }
  AgentBridge& bridge() { return app_->handle().state<AgentBridge>(); }

  std::optional<shell::App> app_;
  FakePlatform* platform_ = nullptr;
};

// With no companion program beside the test, the bridge reports available false.
const Json BRIDGE_INFO_WITHOUT_COMPANION =
    Json::parse(R"({"available":false,"event":"ai-bridge-event","pickFolder":true,"protocol":1})");

TEST_F(CommandTableTest, SynchronousCommandsAnswerBeforeTheyReturn) {
  const std::vector<std::pair<std::string, Json>> rejected = {
      {"desktop_notify",
       "invalid args `title` for command `desktop_notify`: command desktop_notify missing "
       "required key title"},
      {"desktop_set_badge",
       "invalid args `count` for command `desktop_set_badge`: command desktop_set_badge missing "
       "required key count"},
  };
  for (const auto& [name, text] : rejected) {
    const Call done = call(name, Json::object());
    EXPECT_TRUE(done.matched) << name;
    ASSERT_TRUE(done.answer->has_value()) << name;
    EXPECT_FALSE((*done.answer)->ok) << name;
    EXPECT_EQ((*done.answer)->value, text) << name;
  }
  // Both rejections arrived without any task running, which shows the answer was given inside
  // dispatch.
  EXPECT_EQ(run_tasks(), 0U);
}

// ai_bridge_info ignores its payload, so objects, strings, arrays and bytes all get the same
// answer.
TEST_F(CommandTableTest, BridgeInfoReadsNoArgumentsWhateverThePageSends) {
  const std::vector<shell::InvokePayload> payloads = {{Json::object()},
                                                      {Json{{"extra", 1}}},
                                                      {Json("text")},
                                                      {Json::array({1})},
                                                      {std::vector<std::uint8_t>{1, 2}}};
  for (const auto& payload : payloads) {
    const Call done = call("ai_bridge_info", payload);
    EXPECT_TRUE(done.matched);
    ASSERT_TRUE(done.answer->has_value());
    EXPECT_TRUE((*done.answer)->ok);
    EXPECT_EQ((*done.answer)->value, BRIDGE_INFO_WITHOUT_COMPANION);
  }
}

// ids_taken records how far the bridge's last_id moves. Argument errors are found in the task
// before any id is used, so they take 0. The well-formed fourth case takes 1 id and only then
// fails as unavailable.
TEST_F(CommandTableTest, ABridgeCallReturnsAtOnceAndItsTaskReadsTheArguments) {
  struct Case {
    shell::InvokePayload payload;
    Json rejection;
    std::uint64_t ids_taken;
  };
  const std::vector<Case> cases = {
      {{Json::object()},
       "invalid args `action` for command `ai_bridge_call`: command ai_bridge_call missing "
       "required key action",
       0},
      {{Json{{"action", 5}}},
       "invalid args `action` for command `ai_bridge_call`: invalid type: integer `5`, expected "
       "a string",
       0},
      {{std::vector<std::uint8_t>{1}},
       "invalid args `action` for command `ai_bridge_call`: command ai_bridge_call expected a "
       "value for key action but the IPC call used a bytes payload",
       0},
      {{Json{{"action", "ask"}, {"params", Json::array()}, {"context", nullptr}}},
       Json{{"code", "unavailable"},
            {"message", "The AI agent bridge is missing from this installation"}},
       1},
  };
  for (const auto& [payload, rejection, ids_taken] : cases) {
    const std::uint64_t ids_before = bridge().status().last_id;
    const Call pending = call("ai_bridge_call", payload);
    EXPECT_TRUE(pending.matched);
    // Even argument errors are reported from the task, so nothing is answered at dispatch.
    EXPECT_FALSE(pending.answer->has_value()) << "the call waits for its task";
    EXPECT_EQ(run_tasks(), 1U);
    ASSERT_TRUE(pending.answer->has_value());
    EXPECT_FALSE((*pending.answer)->ok);
    EXPECT_EQ((*pending.answer)->value, rejection);
    EXPECT_EQ(bridge().status().last_id - ids_before, ids_taken);
  }
}

// Remembers the titles of the pickers it is asked to show, and lets go of their answers.
class TitleRecorder final : public components::dialog::FolderPickerBackend {
 public:
  void show(std::string title, shell::NativeWindowHandle /*parent*/,
            components::dialog::FolderPickerAnswer /*answer*/) override {
    titles.push_back(std::move(title));
  }
  std::vector<std::string> titles;
};

TEST_F(CommandTableTest, AFolderPickerCallReturnsAtOnceAndItsTaskReadsTheTitle) {
  auto pickers = std::make_shared<TitleRecorder>();
  // The recorder stands in for the native dialog, so a shown picker only adds its title.
  app_->handle().manage(components::dialog::FolderPicker(app_->handle(), pickers));

  const Call refused = call("ai_bridge_pick_folder", Json{{"title", 5}});
  EXPECT_TRUE(refused.matched);
  EXPECT_FALSE(refused.answer->has_value()) << "the call waits for its task";
  EXPECT_EQ(run_tasks(), 1U);
  ASSERT_TRUE(refused.answer->has_value());
  EXPECT_EQ((*refused.answer)->value,
            "invalid args `title` for command `ai_bridge_pick_folder`: invalid type: integer "
            "`5`, expected a string");
  // run_posted runs work posted for the main thread. After a rejected title nothing was posted, so
  // no picker appears.
  platform_->run_posted();
  EXPECT_TRUE(pickers->titles.empty());

  const Call picking = call("ai_bridge_pick_folder", Json{{"title", "Pick"}});
  EXPECT_TRUE(picking.matched);
  EXPECT_EQ(run_tasks(), 1U);
  // The picker is shown from posted work, not from the task itself, so the title only appears
  // after run_posted.
  platform_->run_posted();
  EXPECT_EQ(pickers->titles, std::vector<std::string>{"Pick"});
  ASSERT_TRUE(picking.answer->has_value());
  EXPECT_TRUE((*picking.answer)->ok);
  // The recorder never uses the answer it is handed, yet the call still ends ok with null.
  EXPECT_EQ((*picking.answer)->value, nullptr);
}

TEST_F(CommandTableTest, NamesOutsideTheTableAreLeftToTheShell) {
  // Matching is exact: a different case, a leading or trailing space, an extra letter, a prefix or
  // an empty name all miss.
  for (const char* name : {"Desktop_notify", "AI_BRIDGE_INFO", "ai_bridge_info ", " ai_bridge_call",
                           "ai_bridge_calll", "desktop", "plugin:window|close", ""}) {
    const Call done = call(name, Json::object());
    EXPECT_FALSE(done.matched) << name;
  }
  EXPECT_EQ(run_tasks(), 0U);
}

}  // namespace
}  // namespace ostrel::app
