/*
 * Cases for the companion process life cycle. They cover where it starts and what environment it
 * gets, how stop_bridge ends it by closing its input and then killing it after BRIDGE_STOP_GRACE,
 * and how a new process takes over after an exit, a stalled write or a stop. They also check that
 * calls left pending on an old process fail with STOPPED. Each case learns the companion's pid
 * from the "info" action, which starts a process when none is recorded.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <thread>

#include "bridge_fixture.hpp"

namespace ostrel::app::testing {
namespace {

// The bridge's own variables among what the companion reports.
Json bridge_variables(const Json& info) {
  // Only these three keys are compared, so other inherited variables cannot change a case's
  // outcome.
  Json picked = Json::object();
  for (const char* name : {"OSTREL_ACP_CLAUDE", "OSTREL_ACP_CODEX", "OSTREL_INSTRUCTIONS_FILE"}) {
    if (info.at("env").contains(name)) picked[name] = info.at("env").at(name);
  }
  return picked;
}

class BridgeProcessTest : public BridgeTest {
 protected:
  Json info() { return result_of(call("info")); }
  pid_t companion_pid() { return info().at("pid").get<pid_t>(); }
};

TEST_F(BridgeProcessTest, StartsInTheHomeFolderWhenHomeIsSet) {
  const auto home = folder.path() / "home";
  std::filesystem::create_directory(home);
  {
    // The variable is set only for the call that starts the first companion. The scope ends before
    // the stop.
    const ScopedVariable set_home("HOME", home.c_str());
    EXPECT_EQ(info().at("cwd"), home.native());
  }
  // A stop between phases makes the next info start a fresh process, which sees the changed HOME.
  stop_bridge(bridge);
  {
    const ScopedVariable no_home("HOME", nullptr);
    EXPECT_EQ(info().at("cwd"), std::filesystem::current_path().native());
  }
  stop_bridge(bridge);
  const ScopedVariable missing_home("HOME", (folder.path() / "gone").c_str());
  EXPECT_EQ(
      error_of(call("info")),
      unavailable("Could not start the AI agent bridge: No such file or directory (os error 2)"));
  // Two starts succeeded. The failed third start leaves the generation at 2.
  EXPECT_EQ(generation(), 2U);
}

TEST_F(BridgeProcessTest, AddsEachVariableOnlyWhenItsFileExists) {
  const ScopedVariable no_claude("OSTREL_ACP_CLAUDE", nullptr);
  const ScopedVariable no_codex("OSTREL_ACP_CODEX", nullptr);
  const ScopedVariable no_instructions("OSTREL_INSTRUCTIONS_FILE", nullptr);
  EXPECT_EQ(bridge_variables(info()), Json::object());
  stop_bridge(bridge);

  // Empty files are enough, because only the presence of the file is tested.
  std::ofstream(folder.path() / "codex-acp") << "";
  // A directory at that path also counts as present for the instructions variable.
  std::filesystem::create_directories(folder.path() / "agent" / "OSTREL.md");
  EXPECT_EQ(bridge_variables(info()),
            (Json{{"OSTREL_ACP_CODEX", (folder.path() / "codex-acp").native()},
                  {"OSTREL_INSTRUCTIONS_FILE", (folder.path() / "agent" / "OSTREL.md").native()}}));
  stop_bridge(bridge);

  // Absent means not set by the bridge: a value this process already has passes through.
  const ScopedVariable inherited("OSTREL_ACP_CLAUDE", "inherited");
  std::ofstream(folder.path() / "claude-agent-acp") << "";
  std::filesystem::remove(folder.path() / "codex-acp");
  EXPECT_EQ(bridge_variables(info()),
            (Json{{"OSTREL_ACP_CLAUDE", (folder.path() / "claude-agent-acp").native()},
                  {"OSTREL_INSTRUCTIONS_FILE", (folder.path() / "agent" / "OSTREL.md").native()}}));
  stop_bridge(bridge);
  std::filesystem::remove(folder.path() / "claude-agent-acp");
  // With the file gone, the bridge sets nothing and the value this process has passes through.
  EXPECT_EQ(bridge_variables(info()),
            (Json{{"OSTREL_ACP_CLAUDE", "inherited"},
                  {"OSTREL_INSTRUCTIONS_FILE", (folder.path() / "agent" / "OSTREL.md").native()}}));
}

TEST_F(BridgeProcessTest, ANewProcessStartsAfterTheCompanionExits) {
  const pid_t first = companion_pid();
  // The exit action ends the companion with code 3, and the call that asked for it fails with
  // STOPPED.
  EXPECT_EQ(error_of(call("exit", Json{{"code", 3}})), STOPPED);
  EXPECT_TRUE(logged("agent bridge (generation 1) exited"));

  const pid_t second = companion_pid();
  EXPECT_NE(second, first);
  EXPECT_EQ(generation(), 2U);
}

TEST_F(BridgeProcessTest, StoppingWithoutAProcessDoesNothing) {
  stop_bridge(bridge);
  stop_bridge(bridge);
  // Stopping when nothing was started starts nothing and counts no generation.
  EXPECT_EQ(generation(), 0U);
  EXPECT_FALSE(process_recorded());
}

TEST_F(BridgeProcessTest, StopClosesTheInputAndLetsTheCompanionEnd) {
  const pid_t pid = companion_pid();
  stop_bridge(bridge);
  EXPECT_FALSE(process_recorded());
  // Checked right after stop_bridge returns, so the stop waits for the companion to exit and be
  // reaped.
  EXPECT_FALSE(process_state(pid).has_value()) << "stopped and reaped";
  EXPECT_TRUE(logged("agent bridge: companion: end of input"));
  EXPECT_TRUE(logged("agent bridge (generation 1) exited"));

  stop_bridge(bridge);
  // After the stop, info starts a second companion as generation 2.
  EXPECT_GT(companion_pid(), 0);
  EXPECT_EQ(generation(), 2U);
}

TEST_F(BridgeProcessTest, StopKillsACompanionThatIgnoresTheEndOfItsInputAfterTheGrace) {
  const pid_t pid = companion_pid();
  // From now on the companion keeps running when its input closes, so the stop has to wait out the
  // grace and then kill it.
  EXPECT_EQ(result_of(call("ignore_end_of_input")), true);
  const auto started = std::chrono::steady_clock::now();
  stop_bridge(bridge);
  EXPECT_GE(std::chrono::steady_clock::now() - started, BRIDGE_STOP_GRACE);
  EXPECT_FALSE(process_state(pid).has_value()) << "killed and reaped";
  EXPECT_TRUE(logged("agent bridge: companion: end of input ignored"));
  const auto texts = bridge_log();
  // The companion only logged that it ignored the end of input, never that it ended because of it.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "agent bridge: companion: end of input"), 0);
}

TEST_F(BridgeProcessTest, CallsWaitingOnAStoppedCompanionFailOnceItsOutputEnds) {
  // The silent action is never answered, so only the stop can settle this call.
  const Outcome waiting = call("silent");
  stop_bridge(bridge);
  EXPECT_EQ(error_of(waiting), STOPPED);
}

TEST_F(BridgeProcessTest, TheUpdateExitHookStopsTheBridgeByReferenceAndByValue) {
  auto hook = stop_bridge_on_update_exit([this]() -> AgentBridge& { return bridge; });
  const pid_t first = companion_pid();
  hook();
  EXPECT_FALSE(process_state(first).has_value());
  // A second call with no process recorded has nothing to stop. The next info starts generation 2.
  hook();

  const pid_t second = companion_pid();
  // The hook is also invoked as an rvalue, and it still stops the current companion.
  std::move(hook)();
  EXPECT_FALSE(process_state(second).has_value());
  EXPECT_FALSE(process_recorded());
  EXPECT_EQ(generation(), 2U);
}

TEST_F(BridgeProcessTest, CallsWrittenToAReplacedProcessFailWhenItIsReplaced) {
  // The first companion leaves a child behind that keeps its output open after it exits.
  const pid_t holder = result_of(call("fork_holder")).get<pid_t>();
  const pid_t first = companion_pid();
  const Outcome written_to_first = call("exit", Json{{"code", 0}});
  ASSERT_TRUE(eventually([&] { return has_ended(first); }));
  // The first companion has ended, but the holder keeps its output open, so its reader sees no end
  // and the exit call stays pending.
  EXPECT_FALSE(settled(written_to_first));

  // This call finds the first process gone and starts a second one. The replacement is what fails
  // the call still pending on the first.
  const Outcome written_to_second = call("silent");
  EXPECT_EQ(generation(), 2U);
  EXPECT_EQ(error_of(written_to_first), STOPPED);
  EXPECT_FALSE(process_state(first).has_value()) << "reaped when replaced";
  EXPECT_EQ(result_of(call("reply", Json{{"result", "second runs"}})), "second runs");

  // The first process's reader ends only now, and disturbs nothing of the second.
  ASSERT_EQ(::kill(holder, SIGKILL), 0);
  EXPECT_TRUE(logged("agent bridge (generation 1) exited"));
  EXPECT_FALSE(settled(written_to_second));
  // Call 4 is the silent one, and the second process can still answer it.
  EXPECT_EQ(result_of(call(
                "write", Json{{"text", "{\"id\":4,\"result\":\"late\"}\n"}, {"then_reply", true}})),
            "written");
  EXPECT_EQ(result_of(written_to_second), "late");
}

TEST_F(BridgeProcessTest, AWriteThatMakesNoProgressFailsAndTheCompanionIsStopped) {
  const pid_t first = companion_pid();
  const Outcome waiting_on_first = call("silent");
  EXPECT_EQ(result_of(call("stop_reading")), true);

  // More than a pipe holds, to a process that reads nothing.
  const Outcome blocked = call("echo", Json{{"filler", std::string(1024 * 1024, 'x')}});
  EXPECT_EQ(error_of(blocked),
            Json::parse(R"({"code":"agent_error",)"
                        R"("message":"The AI agent bridge is not responding; try again"})"));
  EXPECT_TRUE(logged("agent bridge (generation 1) write failed: write timed out after 10000 ms"));
  // After the failed write no process is recorded. The next info starts generation 2.
  EXPECT_FALSE(process_recorded());
  EXPECT_EQ(error_of(waiting_on_first), STOPPED) << "failed with the write, not when it ends";

  const pid_t second = companion_pid();
  EXPECT_NE(second, first);
  EXPECT_EQ(generation(), 2U);

  // Its input closed, the first companion (which reads nothing) is killed after the grace,
  // and the second is not disturbed.
  const Outcome waiting_on_second = call("silent");
  EXPECT_TRUE(eventually([&] { return !process_state(first).has_value(); }));
  EXPECT_TRUE(logged("agent bridge (generation 1) exited"));
  EXPECT_FALSE(settled(waiting_on_second));
  EXPECT_EQ(result_of(call("reply", Json{{"result", "still here"}})), "still here");
}

TEST_F(BridgeProcessTest, ACompanionThatReadsSlowlyButSteadilyGetsTheWholeLine) {
  // Longer to take in at this rate than the write limit, which counts only time without
  // progress.
  constexpr std::size_t PER_SECOND = 16 * 1024;
  const std::string filler(400 * 1024, 'x');
  EXPECT_EQ(result_of(call("read_slowly", Json{{"per_second", PER_SECOND}})), true);
  const auto started = std::chrono::steady_clock::now();
  const Json echoed = result_of(call("echo", Json{{"filler", filler}}));
  EXPECT_GT(std::chrono::steady_clock::now() - started, BRIDGE_WRITE_LIMIT);
  EXPECT_EQ(Json::parse(echoed.at("line").get<std::string>()).at("params").at("filler"), filler);
  // A slow but steady reader causes no restart.
  EXPECT_EQ(generation(), 1U);
}

TEST_F(BridgeProcessTest, StoppingTheBridgeStopsEveryCompanionItStarted) {
  // The first stops reading, so a write to it fails and it is left to stop by itself; the
  // second ignores the end of its input.
  const pid_t first = companion_pid();
  // Both settings apply to the first companion: it ignores the end of its input and then stops
  // reading.
  EXPECT_EQ(result_of(call("ignore_end_of_input")), true);
  EXPECT_EQ(result_of(call("stop_reading")), true);
  EXPECT_EQ(error_of(call("echo", Json{{"filler", std::string(1024 * 1024, 'x')}})).at("message"),
            "The AI agent bridge is not responding; try again");
  const pid_t second = companion_pid();
  EXPECT_EQ(result_of(call("ignore_end_of_input")), true);
  // The failed write closed the first companion's input, but it ignores that, so it is still
  // running.
  EXPECT_FALSE(has_ended(first));

  stop_bridge(bridge);
  // The stop reaches the first companion too, although it was no longer the recorded process.
  EXPECT_FALSE(process_state(first).has_value()) << "killed and reaped";
  EXPECT_FALSE(process_state(second).has_value()) << "killed and reaped";
}

TEST_F(BridgeProcessTest, ACompanionOutlivesTheThreadThatStartedIt) {
  pid_t started_by_thread = 0;
  // The companion is started from a thread that has already finished by the time of the checks.
  std::thread([&] { started_by_thread = companion_pid(); }).join();
  // Ending the starting thread must not end the companion with it.
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(has_ended(started_by_thread));
  // The same pid and generation 1 show that the second info reused the first process.
  EXPECT_EQ(companion_pid(), started_by_thread);
  EXPECT_EQ(generation(), 1U);
}

}  // namespace
}  // namespace ostrel::app::testing
