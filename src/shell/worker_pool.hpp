#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "shell/runtime.hpp"

namespace ostrel::shell {

inline constexpr std::size_t WORKER_THREADS = 4;

// A fixed set of worker threads with one queue and one timer list. Destroying the pool stops
// the workers after the tasks they are running; queued tasks and pending timers are dropped.
class WorkerPool final : public Runtime {
 public:
  explicit WorkerPool(std::size_t threads = WORKER_THREADS);
  ~WorkerPool() override;
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void spawn(Task task) override;
  void run_after(std::chrono::milliseconds delay, Task task) override;

 private:
  using Clock = std::chrono::steady_clock;
  // The order number keeps timers with the same deadline in the order they were set.
  using TimerKey = std::pair<Clock::time_point, std::uint64_t>;

  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> ready_;
  std::map<TimerKey, Task> timers_;
  std::uint64_t next_order_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace ostrel::shell
