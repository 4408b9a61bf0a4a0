/*
 * Cases for what the bridge writes to the companion and how it starts one. Request lines are
 * compact JSON with sorted keys and a new id for each call. params and context become empty
 * objects only when they are missing or null. Failed starts still use up ids and are reported as
 * "unavailable" replies. A thread that fails to start leaves no child process, and ai_bridge_info
 * reports availability each time it is called. The "echo" action replies with the exact line the
 * companion received.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <sstream>

#include "app/agent_bridge/commands.hpp"
#include "bridge_fixture.hpp"

namespace ostrel::app::testing {
namespace {

std::string line_sent(const Outcome& outcome) {
  // get() would block, so callers settle the outcome first. On failure the error text is returned,
  // so a mismatch shows why.
  const BridgeReply reply = outcome.get();
  return reply ? reply->at("line").get<std::string>() : "failed: " + reply.error().dump();
}

TEST_F(BridgeTest, RequestLinesHaveSortedKeysAtEveryDepthAndCompactText) {
  // The expected line keeps é as raw text, escapes the newline and U+0001, and leaves the slash
  // unescaped.
  const Json params = Json::parse(R"({"b":1,"a":{"z":[1,{"y":2,"x":"é\n\u0001\"\\/"}]}})");
  const Json context = Json::parse(R"({"session":"s","cwd":"/w"})");
  const Outcome echoed = call("echo", params, context);
  ASSERT_TRUE(settle(echoed));
  EXPECT_EQ(line_sent(echoed), R"({"action":"echo","context":{"cwd":"/w","session":"s"},"id":1,)"
                               R"("params":{"a":{"z":[1,{"x":"é\n\u0001\"\\/","y":2}]},"b":1}})");
}

TEST_F(BridgeTest, MissingOrNullParamsAndContextAreSentAsEmptyObjects) {
  struct Case {
    Json params;
    Json context;
    std::string expected_tail;
  };
  // Each row is a new call, so the ids run from 1 to 5. Only null becomes {}; an empty array, 0,
  // "" and false pass through unchanged.
  const std::vector<Case> table = {
      {nullptr, nullptr, R"("context":{},"id":1,"params":{}})"},
      {Json::array(), Json::object(), R"("context":{},"id":2,"params":[]})"},
      {0, "", R"("context":"","id":3,"params":0})"},
      {"", false, R"("context":false,"id":4,"params":""})"},
      {Json::object(), nullptr, R"("context":{},"id":5,"params":{}})"},
  };
  for (const auto& entry : table) {
    const Outcome echoed = call("echo", entry.params, entry.context);
    ASSERT_TRUE(settle(echoed));
    EXPECT_EQ(line_sent(echoed), R"({"action":"echo",)" + entry.expected_tail);
  }
}

TEST_F(BridgeTest, FailedStartsUseUpIdsAndLeaveTheGenerationAlone) {
  // The two failed calls take ids 1 and 2, so the first successful echo carries id 3.
  std::filesystem::remove(companion_path());
  const Json missing = unavailable("The AI agent bridge is missing from this installation");
  EXPECT_EQ(error_of(call("echo")), missing);
  EXPECT_EQ(error_of(call("echo")), missing);
  EXPECT_EQ(generation(), 0U);
  EXPECT_FALSE(process_recorded());

  install_companion();
  const Outcome echoed = call("echo");
  ASSERT_TRUE(settle(echoed));
  EXPECT_EQ(line_sent(echoed), R"({"action":"echo","context":{},"id":3,"params":{}})");
  EXPECT_EQ(generation(), 1U);
}

TEST_F(BridgeTest, ACompanionThatCannotBeExecutedIsUnavailable) {
  std::filesystem::remove(companion_path());
  {
    // A script without the execute bit gives error 13. A directory at that path gives the same
    // message below.
    std::ofstream plain(companion_path());
    plain << "#!/bin/sh\n";
  }
  ::chmod(companion_path().c_str(), 0644);
  const Json not_executable =
      unavailable("Could not start the AI agent bridge: Permission denied (os error 13)");
  EXPECT_EQ(error_of(call("echo")), not_executable);

  std::filesystem::remove(companion_path());
  std::filesystem::create_directory(companion_path());
  EXPECT_EQ(error_of(call("echo")), not_executable);
  EXPECT_EQ(generation(), 0U);
  EXPECT_FALSE(process_recorded());
}

TEST_F(BridgeTest, ManyCallsInFlightAnsweredInReverseEachGetTheirOwnReply) {
  constexpr int CALLS = 200;
  constexpr int THREADS = 8;
  std::vector<Outcome> outcomes(CALLS);
  std::vector<std::thread> callers;
  for (int t = 0; t < THREADS; ++t) {
    callers.emplace_back([&, t] {
      // Thread t sends the calls t, t + 8, t + 16 and so on. For example, thread 3 sends calls 3,
      // 11, 19 and up to 195.
      for (int n = t; n < CALLS; n += THREADS) {
        outcomes[n] = call("hold", Json{{"count", CALLS}, {"n", n}});
      }
    });
  }
  // Every caller returns although no reply can come before the last call is written.
  for (auto& caller : callers) caller.join();
  for (int n = 0; n < CALLS; ++n) {
    // Each reply carries its own n, which shows that replies are matched by id and not by arrival
    // order.
    EXPECT_EQ(result_of(outcomes[n]), (Json{{"count", CALLS}, {"n", n}})) << n;
  }
  EXPECT_EQ(generation(), 1U);
}

// Companion processes that are children of this test and have not been reaped.
int companion_children() {
  // Scans /proc/<pid>/stat. It counts unreaped zombies too, because their stat still lists the
  // parent.
  int count = 0;
  const std::string parent = std::to_string(::getpid());
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    if (!std::getline(stat, text)) continue;
    const auto open = text.find('(');
    // The command name runs from the first '(' to the last ')', because the name itself may
    // contain spaces or parentheses.
    const auto close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    const std::string command = text.substr(open + 1, close - open - 1);
    // Skipping ") " leaves the state and then the parent pid as the next two fields.
    std::istringstream rest(text.substr(close + 2));
    std::string state;
    std::string ppid;
    rest >> state >> ppid;
    // A prefix match is used because the kernel truncates command names to 15 characters.
    if (ppid == parent && command.rfind("ostrel-agent", 0) == 0) ++count;
  }
  return count;
}

TEST_F(BridgeTest, AReaderThreadThatCannotStartLeavesNoProcessBehind) {
  const int children_before = companion_children();
  for (const int failing_thread : {1, 2}) {
    auto started = std::make_shared<std::atomic<int>>(0);
    host.start_thread = [started, failing_thread, counted = start_counted_thread](
                            std::function<void()> body) -> tl::expected<void, std::string> {
      // started counts the starts within this call. Only the start numbered failing_thread fails,
      // and the others go through the counting starter.
      if (++*started == failing_thread)
        return tl::unexpected(std::string("Resource temporarily unavailable (os error 11)"));
      return counted(std::move(body));
    };
    EXPECT_EQ(error_of(call("echo")), unavailable("Could not start the AI agent bridge: "
                                                  "Resource temporarily unavailable (os error 11)"))
        << "thread " << failing_thread;
    EXPECT_EQ(generation(), 0U);
    EXPECT_FALSE(process_recorded());
    EXPECT_EQ(companion_children(), children_before);
  }

  host.start_thread = start_counted_thread;
  const Outcome echoed = call("echo");
  ASSERT_TRUE(settle(echoed));
  // The two failed calls used ids 1 and 2, so this one carries id 3.
  EXPECT_EQ(line_sent(echoed), R"({"action":"echo","context":{},"id":3,"params":{}})");
  EXPECT_EQ(generation(), 1U);
}

TEST_F(BridgeTest, InfoTellsWhetherTheCompanionIsInstalledEachTime) {
  std::filesystem::remove(companion_path());
  // Availability is checked on each call and not cached, as the second result shows.
  EXPECT_EQ(base::write_json(ai_bridge_info(host)),
            R"({"available":false,"event":"ai-bridge-event","pickFolder":true,"protocol":1})");
  install_companion();
  EXPECT_EQ(base::write_json(ai_bridge_info(host)),
            R"({"available":true,"event":"ai-bridge-event","pickFolder":true,"protocol":1})");
  EXPECT_EQ(PICK_FOLDER_DEFAULT_TITLE, "Choose the folder your AI agent works in");
  // Asking for info never starts a companion.
  EXPECT_FALSE(process_recorded());
}

}  // namespace
}  // namespace ostrel::app::testing
