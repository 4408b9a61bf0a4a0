/*
 * Tests WorkerPool, which runs spawned tasks on its own threads and timer tasks after a delay.
 * Journal is where results meet: tasks append entries under a mutex and notify. The test thread
 * waits up to 30 seconds for a count and then compares the whole list.
 */
#include "shell/worker_pool.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/log/log.hpp"
#include "shell/log_target.hpp"
#include "support/log_capture.hpp"

namespace ostrel::shell {
namespace {

using namespace std::chrono_literals;

// Collects what tasks report and lets the test wait for a count, with a generous deadline.
class Journal {
 public:
  void add(std::string entry) {
    {
      const std::lock_guard lock(mutex_);
      entries_.push_back(std::move(entry));
    }
    changed_.notify_all();
  }

  std::vector<std::string> wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    // On timeout this still returns whatever arrived, so a stalled pool shows up as a short list
    // in the equality check rather than a hang.
    changed_.wait_for(lock, 30s, [&] { return entries_.size() >= count; });
    return entries_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> entries_;
};

TEST(WorkerPool, SpawnedTasksRunOnWorkerThreads) {
  Journal journal;
  const auto caller = std::this_thread::get_id();
  WorkerPool pool;
  for (int i = 0; i < 10; ++i) {
    pool.spawn([&] { journal.add(std::this_thread::get_id() == caller ? "caller" : "worker"); });
  }
  EXPECT_EQ(journal.wait_for(10), std::vector<std::string>(10, "worker"));
}

TEST(WorkerPool, TimersFireInDeadlineOrderAndTiesKeepTheirOrder) {
  Journal journal;
  // A single worker makes the order observable. The spawn runs first, then the two 50 ms timers in
  // insertion order, and the 300 ms timer last.
  WorkerPool pool(1);
  pool.run_after(300ms, [&] { journal.add("late"); });
  pool.run_after(50ms, [&] { journal.add("early 1"); });
  pool.run_after(50ms, [&] { journal.add("early 2"); });
  pool.spawn([&] { journal.add("now"); });
  EXPECT_EQ(journal.wait_for(4), (std::vector<std::string>{"now", "early 1", "early 2", "late"}));
}

TEST(WorkerPool, ATimerDoesNotFireBeforeItsDelay) {
  Journal journal;
  WorkerPool pool;
  const auto start = std::chrono::steady_clock::now();
  pool.run_after(200ms, [&] {
    journal.add(std::chrono::steady_clock::now() - start >= 200ms ? "on time" : "early");
  });
  EXPECT_EQ(journal.wait_for(1), std::vector<std::string>{"on time"});
}

TEST(WorkerPool, AnExceptionInATaskIsLoggedAndTheWorkerGoesOn) {
  testing::LogCapture capture;
  Journal journal;
  WorkerPool pool(1);
  // With one worker, "after" runs only if the thrown exception was caught and logged and the same
  // thread went on.
  pool.spawn([] { throw std::runtime_error("boom"); });
  pool.spawn([&] { journal.add("after"); });
  EXPECT_EQ(journal.wait_for(1), std::vector<std::string>{"after"});
  EXPECT_EQ(capture.texts(std::string(SHELL_LOG)),
            std::vector<std::string>{"a task ended with an exception: boom"});
}

TEST(WorkerPool, DestroyingThePoolDropsPendingTimers) {
  Journal journal;
  {
    WorkerPool pool;
    pool.run_after(1h, [&] { journal.add("never"); });
  }
  // Only this entry is expected, because the one-hour timer is discarded when the pool is
  // destroyed rather than run.
  journal.add("destroyed");
  EXPECT_EQ(journal.wait_for(1), std::vector<std::string>{"destroyed"});
}

}  // namespace
}  // namespace ostrel::shell
