#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/process/child_process.hpp"
#include "integration/agent_bridge/bridge_fixture.hpp"
#include "integration/agent_bridge_chaos/process_resources.hpp"

namespace ostrel::app::testing {

inline const Json NOT_RESPONDING = Json::parse(
    R"({"code":"agent_error","message":"The AI agent bridge is not responding; try again"})");

// Memory the bridge may still hold after a fault: well below what any fault here moves
// through it, well above what the allocator and the test's own records keep.
inline constexpr std::size_t RESIDENT_SLACK = 48U * 1024U * 1024U;

// Events are counted, not kept: a flood must not be held by the test itself.
struct EventCount {
  std::atomic<std::size_t> events{0};
  std::atomic<std::size_t> payload_bytes{0};
};

// A bridge with the test companion, whose resources are taken once one companion has come
// and gone, so that one-time set-up is not counted as a leak.
class ChaosTest : public BridgeTest {
 public:
  using BridgeTest::call;
  using BridgeTest::result_of;
  void stop() { stop_bridge(bridge); }

 protected:
  void SetUp() override {
    host.emit_event = [count = event_count](
                          std::string_view /*name*/,
                          const Json& payload) -> tl::expected<void, std::string> {
      ++count->events;
      if (payload.is_string()) count->payload_bytes += payload.get_ref<const std::string&>().size();
      return {};
    };
    // A sanitizer's run time starts a helper thread of its own with the first thread, and
    // keeps it.
    std::thread([] {}).join();
    // So does the thread that starts every companion, with the first one.
    auto first_child = base::ChildProcess::spawn({"/bin/true", {}, {}, {}, true});
    ASSERT_TRUE(first_child && first_child->wait());
    const std::size_t threads_before = current_resources().threads;
    ASSERT_EQ(result_of(call("reply", Json{{"result", true}})), true);
    stop_bridge(bridge);
    ASSERT_TRUE(eventually([&] { return current_resources().threads <= threads_before; }));
    baseline = current_resources();
  }

  pid_t companion_pid() { return result_of(call("info")).at("pid").get<pid_t>(); }

  // The companion the bridge records now; no call is made to learn it.
  pid_t recorded_companion() const { return bridge.status().companion.value_or(-1); }

  // Calls made from several threads at once, as the worker pool makes them.
  std::vector<Outcome> call_concurrently(
      std::size_t count, const std::function<std::pair<std::string, Json>(std::size_t)>& request) {
    constexpr std::size_t CALLERS = 8;
    std::vector<Outcome> outcomes(count);
    std::vector<std::thread> callers;
    for (std::size_t first = 0; first < CALLERS; ++first) {
      callers.emplace_back([&, first] {
        for (std::size_t index = first; index < count; index += CALLERS) {
          auto [action, params] = request(index);
          outcomes[index] = call(std::move(action), std::move(params));
        }
      });
    }
    for (auto& caller : callers) caller.join();
    return outcomes;
  }

  // No call is left in the pending-call table.
  void expect_nothing_pending() const {
    EXPECT_EQ(bridge.status().waiting_calls, 0U) << "calls left in the pending-call table";
  }

  // After a fault: nothing waits, a further call gets a fresh companion's answer, and once
  // the bridge is stopped the threads, descriptors and memory are back where they were.
  void expect_recovered(std::optional<pid_t> faulty_companion) {
    expect_nothing_pending();
    const pid_t fresh = companion_pid();
    if (faulty_companion) {
      EXPECT_NE(fresh, *faulty_companion);
    }
    EXPECT_EQ(result_of(call("reply", Json{{"result", "still answering"}})), "still answering");

    stop_bridge(bridge);
    EXPECT_TRUE(eventually([&] {
      const ProcessResources now = current_resources();
      return now.threads <= baseline.threads && now.descriptors <= baseline.descriptors;
    })) << "threads "
        << current_resources().threads << " (were " << baseline.threads << "), descriptors "
        << current_resources().descriptors << " (were " << baseline.descriptors << ")";
    if (RESIDENT_SIZE_IS_MEANINGFUL) {
      EXPECT_LE(current_resources().resident_bytes, baseline.resident_bytes + RESIDENT_SLACK);
    }
  }

  std::shared_ptr<EventCount> event_count = std::make_shared<EventCount>();
  ProcessResources baseline;
};

}  // namespace ostrel::app::testing
