#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "app/agent_bridge/bridge_lines.hpp"
#include "integration/agent_bridge_chaos/chaos_fixture.hpp"

namespace ostrel::app::testing {
namespace {

constexpr std::size_t CALLS_WAITING = 50;

// How a companion goes wrong while calls wait on it; the calls it adds wait as well.
struct Fault {
  const char* name;
  std::function<std::vector<Outcome>(ChaosTest& test, pid_t companion)> inject;
};

const Fault FAULTS[] = {
    {"writes_random_bytes",
     [](ChaosTest& test, pid_t) {
       return std::vector<Outcome>{test.call("garbage", Json{{"bytes", 1024 * 1024}, {"seed", 7}})};
     }},
    {"dies_in_the_middle_of_a_line",
     [](ChaosTest& test, pid_t) {
       return std::vector<Outcome>{
           test.call("exit", Json{{"text", R"({"id":{id},"result":"cut of)"}, {"code", 0}})};
     }},
    {"is_killed_by_a_signal",
     [](ChaosTest&, pid_t companion) {
       EXPECT_EQ(::kill(companion, SIGKILL), 0);
       return std::vector<Outcome>{};
     }},
    // It answers nothing and ignores the end of its input, so only the stop's kill ends it.
    {"never_answers",
     [](ChaosTest& test, pid_t) {
       EXPECT_EQ(ChaosTest::result_of(test.call("ignore_end_of_input")), true);
       test.stop();
       return std::vector<Outcome>{};
     }},
};

class CompanionFaultTest : public ChaosTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(CompanionFaultTest, SettlesEveryWaitingCallAndRecovers) {
  const pid_t companion = companion_pid();
  std::vector<Outcome> waiting;
  for (std::size_t i = 0; i < CALLS_WAITING; ++i) waiting.push_back(call("silent"));
  for (Outcome& added : GetParam().inject(*this, companion)) waiting.push_back(added);

  for (const Outcome& outcome : waiting) EXPECT_EQ(error_of(outcome), STOPPED);
  expect_recovered(companion);
}

INSTANTIATE_TEST_SUITE_P(Chaos, CompanionFaultTest, ::testing::ValuesIn(FAULTS),
                         [](const ::testing::TestParamInfo<Fault>& fault) {
                           return std::string(fault.param.name);
                         });

TEST_F(ChaosTest, ACompanionThatStopsReadingCannotHoldTheBridge) {
  const pid_t companion = companion_pid();
  EXPECT_EQ(result_of(call("stop_reading")), true);
  std::vector<Outcome> unread;
  for (int i = 0; i < 10; ++i) unread.push_back(call("reply", Json{{"result", i}}));

  // More than a pipe holds: the write gives up at its limit and the next call starts afresh.
  const Outcome blocked = call("echo", Json{{"filler", std::string(1024 * 1024, 'x')}});
  EXPECT_EQ(error_of(blocked), NOT_RESPONDING);
  EXPECT_NE(companion_pid(), companion);

  // The calls it never read fail with the write, and it is stopped: its input closed, it is
  // killed after the grace.
  for (const Outcome& outcome : unread) EXPECT_EQ(error_of(outcome), STOPPED);
  EXPECT_TRUE(eventually([&] { return has_ended(companion); }));
  expect_recovered(companion);
}

class LongLineTest : public ChaosTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LongLineTest, ALineLongerThanTheLimitIsNotKept) {
  constexpr std::size_t LINE_BYTES = 300U * 1000U * 1000U;
  constexpr std::size_t PEAK_SLACK = 100U * 1000U * 1000U;
  const std::string stream = GetParam();
  const pid_t companion = companion_pid();
  const Outcome waiting = call("silent");
  reset_peak_resident_bytes();
  const std::size_t level = current_resources().resident_bytes;

  const Outcome writing = call("long_line", Json{{"bytes", LINE_BYTES}, {"stream", stream}});
  EXPECT_EQ(error_of(writing), STOPPED);
  EXPECT_EQ(error_of(waiting), STOPPED);
  if (RESIDENT_SIZE_IS_MEANINGFUL) {
    EXPECT_LT(peak_resident_bytes(), level + PEAK_SLACK);
  }

  const std::string on = stream == "stdout" ? "standard output" : "standard error";
  // One record with the length read so far, none with the content.
  const std::string prefix = "agent bridge (generation 2): a line of at least ";
  const std::string suffix = " bytes on " + on + " was not kept; that output is no longer read";
  EXPECT_TRUE(eventually([&] {
    for (const std::string& text : bridge_log()) {
      if (text.rfind(prefix, 0) == 0 && text.ends_with(suffix) &&
          std::stoull(text.substr(prefix.size())) > BRIDGE_MAX_LINE) {
        return true;
      }
    }
    return false;
  }));
  for (const std::string& text : bridge_log()) EXPECT_LT(text.size(), 200U);
  // It ignores the end of its input, so the stop's kill ends it.
  EXPECT_TRUE(eventually([&] { return has_ended(companion); }));
  expect_recovered(companion);
}

INSTANTIATE_TEST_SUITE_P(Chaos, LongLineTest, ::testing::Values("stdout", "stderr"),
                         [](const ::testing::TestParamInfo<const char*>& stream) {
                           return std::string(stream.param);
                         });

TEST_F(ChaosTest, AHundredMegabytesOfEventsPassWithoutPilingUp) {
  constexpr std::size_t FLOOD_BYTES = 100U * 1024U * 1024U;
  constexpr std::size_t EVENT_SIZE = 4096;
  const Outcome flood = call("flood", Json{{"bytes", FLOOD_BYTES}, {"size", EVENT_SIZE}});
  // Queued behind the flood in the companion's input.
  const Outcome after = call("reply", Json{{"result", "after the flood"}});

  const Json result = result_of(flood);
  EXPECT_EQ(result_of(after), "after the flood");
  const auto emitted = result.at("events").get<std::size_t>();
  EXPECT_GE(emitted * EVENT_SIZE, FLOOD_BYTES);
  EXPECT_EQ(event_count->events.load(), emitted);
  const std::size_t frame = std::string_view(R"({"event":""})"
                                             "\n")
                                .size();
  EXPECT_EQ(event_count->payload_bytes.load(), emitted * (EVENT_SIZE - frame));
  expect_recovered(std::nullopt);
}

TEST_F(ChaosTest, RestartsUnderAThousandCallsInFlight) {
  constexpr std::size_t CALLS = 1000;
  constexpr std::size_t KILL_EVERY = 100;
  // A quarter of the calls are never answered and wait until their companion is gone. Every
  // hundredth caller kills the companion once it has answered something, and waits until it
  // is gone; one kill at a time, so each kill ends another companion.
  std::mutex one_kill_at_a_time;
  const auto outcomes = call_concurrently(CALLS, [&](std::size_t index) {
    if (index > 0 && index % KILL_EVERY == 0) {
      const std::lock_guard guard(one_kill_at_a_time);
      (void)settle(call("reply", Json{{"result", "up"}}));
      const pid_t companion = recorded_companion();
      EXPECT_EQ(::kill(companion, SIGKILL), 0);
      EXPECT_TRUE(eventually([companion] { return has_ended(companion); }));
    }
    if (index % 4 == 1) return std::pair<std::string, Json>("silent", nullptr);
    return std::pair<std::string, Json>("reply", Json{{"result", index}});
  });
  // The calls left waiting on the last companion are settled when it is stopped.
  stop_bridge(bridge);

  std::size_t answered = 0;
  for (std::size_t index = 0; index < CALLS; ++index) {
    const BridgeReply reply = settle(outcomes[index]);
    if (reply) {
      EXPECT_EQ(*reply, Json(index)) << "call " << index << " got another call's answer";
      ++answered;
    } else {
      EXPECT_TRUE(reply.error() == STOPPED || reply.error() == NOT_RESPONDING) << reply.error();
    }
  }
  EXPECT_GT(answered, 0U);
  EXPECT_GE(generation(), 1 + (CALLS - 1) / KILL_EVERY);
  expect_recovered(std::nullopt);
}

}  // namespace
}  // namespace ostrel::app::testing
