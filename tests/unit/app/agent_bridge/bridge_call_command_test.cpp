/*
 * Unit tests for the ai_bridge_call command in a fake app that manages an AgentBridge. Each call
 * passes a reply callback that fills a `Settled` value, which the test reads right after the
 * command returns. The tests check two things. Malformed arguments are rejected with a fixed error
 * text before the bridge's id counter moves. Well-formed arguments reach the bridge, which takes
 * one id per call and answers with an "unavailable" error object.
 */
#include "app/agent_bridge/bridge_call_command.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/agent_bridge/agent_bridge.hpp"
#include "shell/app.hpp"
#include "support/fake_shell/fake_shell.hpp"

namespace ostrel::app {
namespace {

using base::Json;

struct Settled {
  // Stays false when the reply has not been called by the time `call` returns, which the tests
  // treat as a failure.
  bool answered = false;
  bool ok = false;
  Json value;
};

// No companion lies beside the test executable, so a call that gets as far as the bridge is
// answered at once with "unavailable".
class BridgeCallCommandTest : public ::testing::Test {
 protected:
  BridgeCallCommandTest() {
    shell::Builder builder;
    builder.manage(AgentBridge{});
    app_.emplace(testing::build_fake_app(std::move(builder)).app);
  }

  Settled call(shell::InvokePayload payload) {
    Settled settled;
    // The callback captures `settled` by reference, so the command must answer before returning; a
    // reply arriving later would write to a dead local.
    ai_bridge_call(shell::Invoke{"ai_bridge_call", std::move(payload), nullptr, nullptr, *app_,
                                 shell::InvokeReply([&settled](bool ok, Json value) {
                                   settled = {true, ok, std::move(value)};
                                 })});
    return settled;
  }

  // `next_id` counts the ids the bridge has handed out, so it shows how many calls got past
  // argument parsing.
  std::uint64_t ids_taken() { return app_->state<AgentBridge>().next_id.load(); }

  std::optional<shell::AppHandle> app_;
};

TEST_F(BridgeCallCommandTest, AnUnreadableArgumentIsRefusedBeforeAnIdIsTaken) {
  struct Case {
    shell::InvokePayload payload;
    std::string rejection;
  };
  // The cases cover a missing key, keys that do not count, a null or numeric action, an array
  // payload, and a raw bytes payload; the rejection text names the cause for each.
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
  // Neither an id was taken nor a bridge call left running by any rejected case.
  EXPECT_EQ(ids_taken(), 0u);
  EXPECT_EQ(app_->state<AgentBridge>().running, nullptr);
}

TEST_F(BridgeCallCommandTest, ReadableArgumentsReachTheBridgeAndItsErrorRejectsTheCall) {
  // An empty action, and params or context of any type including null, still pass parsing; only
  // `action` is checked.
  const Json arguments[] = {
      {{"action", "echo"}},
      {{"action", ""}, {"params", nullptr}, {"context", nullptr}},
      {{"action", "echo"}, {"params", Json::array()}, {"context", 0}},
  };
  for (const auto& args : arguments) {
    const Settled settled = call({args});
    ASSERT_TRUE(settled.answered) << args;
    EXPECT_FALSE(settled.ok);
    // The error is a JSON object whose member order the written text depends on.
    EXPECT_EQ(base::write_json(settled.value),
              R"({"code":"unavailable","message":"The AI agent bridge is missing from this )"
              R"(installation"})");
  }
  // One id per call, three calls in all, even though every call fails.
  EXPECT_EQ(ids_taken(), 3u);
}

}  // namespace
}  // namespace ostrel::app
