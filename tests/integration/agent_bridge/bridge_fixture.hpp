/*
 * Shared fixture for the agent bridge integration cases. Each case gets a temporary folder with
 * the companion linked into it, and a BridgeHost whose events go into an EventLog and whose
 * threads are counted. call() turns the bridge's callback into a shared future. settle, result_of
 * and error_of then wait at most GENEROUS for it and record a test failure instead of blocking.
 * Teardown stops the bridge and waits until every counted thread has returned.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/agent_bridge/agent_bridge.hpp"
#include "app/agent_bridge/bridge_host.hpp"
#include "base/json/json.hpp"
#include "base/log/log.hpp"
#include "integration/support/process_state.hpp"
#include "integration/support/temp_folder.hpp"
#include "support/log_capture.hpp"

namespace ostrel::app::testing {

using base::Json;
using namespace std::chrono_literals;

// Every wait in these cases is bounded by this value, so a bridge that hangs fails its case
// instead of stalling the whole suite.
inline constexpr auto GENEROUS = 30s;

inline const Json STOPPED =
    Json::parse(R"({"code":"agent_error","message":"The AI agent bridge stopped"})");

inline Json unavailable(const std::string& message) {
  return Json{{"code", "unavailable"}, {"message", message}};
}

// Polls until the condition holds or the deadline passes; true when it held.
inline bool eventually(const std::function<bool()>& condition) {
  // Checks the condition every 5 ms, so it takes roughly 6000 checks before a 30 s deadline gives
  // up.
  const auto deadline = std::chrono::steady_clock::now() + GENEROUS;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// Sets or clears one environment variable for the life of a test.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // The old value is copied into a std::string because setenv and unsetenv may invalidate the
    // pointer that getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value == nullptr) {
      ::unsetenv(name);
    } else {
      ::setenv(name, value, 1);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  // Only the pointer is stored, so the name must outlive this object. The string literals used in
  // the cases do.
  const char* name_;
  std::optional<std::string> old_;
};

// The application events the bridge emitted. Shared with the reader threads, which may
// outlive a test.
class EventLog {
 public:
  struct Event {
    std::string name;
    Json payload;
  };

  // The returned sink holds its own shared_ptr to the log, so a reader thread that still has the
  // sink keeps the log alive. While failure_ is set, each event is refused and not recorded.
  EventSink sink(const std::shared_ptr<EventLog>& self) {
    return [self](std::string_view name, const Json& payload) -> tl::expected<void, std::string> {
      const std::lock_guard guard(self->mutex_);
      if (self->failure_) return tl::unexpected(*self->failure_);
      self->events_.push_back({std::string(name), payload});
      return {};
    };
  }
  void fail_with(std::string error) {
    const std::lock_guard guard(mutex_);
    failure_ = std::move(error);
  }
  std::vector<Event> events() const {
    const std::lock_guard guard(mutex_);
    return events_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Event> events_;
  std::optional<std::string> failure_;
};

// A call's outcome as the page would get it.
using Outcome = std::shared_future<BridgeReply>;

inline bool settled(const Outcome& outcome) {
  // A zero timeout only checks readiness and never blocks.
  return outcome.wait_for(0s) == std::future_status::ready;
}

// An executable folder with the test companion installed as ostrel-agent-bridge, and a bridge
// whose host points at it.
// The bridge's threads of one case, counted as they start and end.
struct CaseThreads {
  std::mutex mutex;
  std::condition_variable ended;
  int running = 0;
};

// The thread starter given to the host counts the bridge's threads so that teardown can wait for
// them. A thread decrements the count after its body returns and then notifies ended.
inline ThreadStarter counting_thread_starter(std::shared_ptr<CaseThreads> threads) {
  return [threads](std::function<void()> body) -> tl::expected<void, std::string> {
    {
      const std::lock_guard lock(threads->mutex);
      // The count goes up before the thread starts. Otherwise a fast thread could finish first, or
      // teardown could see zero while a thread is about to start.
      ++threads->running;
    }
    auto started = start_detached_thread([threads, body = std::move(body)] {
      body();
      const std::lock_guard lock(threads->mutex);
      --threads->running;
      threads->ended.notify_all();
    });
    if (!started) {
      // The thread never ran its body, so the increment is undone here.
      const std::lock_guard lock(threads->mutex);
      --threads->running;
    }
    return started;
  };
}

class BridgeTest : public ::testing::Test {
 protected:
  BridgeTest() {
    install_companion();
    // The host is built in the body from members that are initialized before it: the folder path,
    // the sink with shared ownership of events, and the counting starter.
    host = BridgeHost{folder.path(), folder.path(), events->sink(events), start_counted_thread};
  }
  // A reader still running after its case would log into the next case's capture.
  ~BridgeTest() override {
    stop_bridge(bridge);
    std::unique_lock lock(threads->mutex);
    // Woken by ended.notify_all. The predicate reads running under the same lock the threads use
    // to change it.
    if (!threads->ended.wait_for(lock, GENEROUS, [this] { return threads->running == 0; })) {
      ADD_FAILURE() << threads->running << " bridge threads still run at the end of the case";
    }
  }

  std::filesystem::path companion_path() const { return folder.path() / "ostrel-agent-bridge"; }
  void install_companion() const {
    std::filesystem::create_symlink(OSTREL_TEST_COMPANION, companion_path());
  }

  Outcome call(std::string action, Json params = nullptr, Json context = nullptr) {
    // The promise is shared because the callback may run on a bridge thread after call() has
    // returned.
    auto promise = std::make_shared<std::promise<BridgeReply>>();
    Outcome outcome = promise->get_future().share();
    call_bridge(bridge, host, std::move(action), std::move(params), std::move(context),
                [promise](BridgeReply reply) { promise->set_value(std::move(reply)); });
    return outcome;
  }

  // The outcome, once it has come; a test failure if it does not come in time.
  static BridgeReply settle(const Outcome& outcome) {
    if (outcome.wait_for(GENEROUS) != std::future_status::ready) {
      ADD_FAILURE() << "the call was not settled";
      // Returning an error value lets the caller's comparisons go on and fail, instead of blocking
      // in get().
      return tl::unexpected(Json("not settled"));
    }
    return outcome.get();
  }
  static Json result_of(const Outcome& outcome) {
    const BridgeReply reply = settle(outcome);
    EXPECT_TRUE(reply.has_value()) << (reply ? "" : reply.error().dump());
    // value_or gives a placeholder, so a later comparison shows a mismatch instead of throwing on
    // value().
    return reply.value_or(Json("failed"));
  }
  static Json error_of(const Outcome& outcome) {
    const BridgeReply reply = settle(outcome);
    EXPECT_FALSE(reply.has_value()) << (reply ? reply->dump() : "");
    return reply ? Json("succeeded") : reply.error();
  }

  std::vector<std::string> bridge_log() const {
    return capture.texts(std::string(base::log::AGENT_BRIDGE));
  }
  bool logged(const std::string& text) const {
    // Polls because records can arrive from reader threads after the call that caused them has
    // settled.
    return eventually([&] {
      const auto texts = bridge_log();
      return std::find(texts.begin(), texts.end(), text) != texts.end();
    });
  }

  std::uint64_t generation() const { return bridge.status().generation; }
  bool process_recorded() const { return bridge.status().companion.has_value(); }

  // capture is declared first, so it is destroyed last, after the bridge, the host and the folder.
  ostrel::testing::LogCapture capture;
  ostrel::testing::TempFolder folder;
  std::shared_ptr<CaseThreads> threads = std::make_shared<CaseThreads>();
  ThreadStarter start_counted_thread = counting_thread_starter(threads);
  std::shared_ptr<EventLog> events = std::make_shared<EventLog>();
  AgentBridge bridge;
  BridgeHost host;
};

using ostrel::testing::has_ended;
using ostrel::testing::process_state;

}  // namespace ostrel::app::testing
