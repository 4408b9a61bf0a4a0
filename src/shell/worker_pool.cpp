/*
 * Runs tasks on a fixed set of threads that share one mutex, one condition variable, a ready queue
 * and a timer map ordered by deadline. spawn and run_after only add work under the lock and then
 * wake workers. Each worker moves due timers into the ready queue, runs the front task with the
 * lock released, and otherwise sleeps until it is woken or the earliest deadline comes. The
 * destructor sets stopping_ and joins, so a worker finishes its current task and then takes no new
 * one.
 */
#include "shell/worker_pool.hpp"

#include <exception>
#include <utility>

#include "base/log/log.hpp"
#include "shell/log_target.hpp"

namespace ostrel::shell {
namespace {

// A task's exception is caught here because an exception leaving a thread's function would call
// std::terminate.
void run_guarded(const Task& task) {
  try {
    task();
  } catch (const std::exception& error) {
    OSTREL_LOG_ERROR(SHELL_LOG, "a task ended with an exception: {}", error.what());
  } catch (...) {
    OSTREL_LOG_ERROR(SHELL_LOG, "a task ended with an exception");
  }
}

}  // namespace

WorkerPool::WorkerPool(std::size_t threads) {
  threads_.reserve(threads);
  // Each thread captures this. threads_ is declared after every member that work() touches, so
  // those members exist before any thread starts.
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void WorkerPool::spawn(Task task) {
  {
    const std::lock_guard lock(mutex_);
    ready_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void WorkerPool::run_after(std::chrono::milliseconds delay, Task task) {
  {
    const std::lock_guard lock(mutex_);
    timers_.emplace(TimerKey{Clock::now() + delay, next_order_++}, std::move(task));
  }
  // Every worker may be waiting for a later deadline; one of them must see the new one.
  wake_.notify_all();
}

void WorkerPool::work() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // The map is ordered by deadline and then by order number, so begin() is always the earliest
    // timer. Timers that share a deadline leave in the order they were set.
    while (!timers_.empty() && timers_.begin()->first.first <= Clock::now()) {
      ready_.push_back(std::move(timers_.begin()->second));
      timers_.erase(timers_.begin());
    }
    if (!ready_.empty()) {
      Task task = std::move(ready_.front());
      ready_.pop_front();
      // The lock is released while the task runs, so other workers, spawn and run_after can
      // proceed, and a task may call spawn without deadlocking.
      lock.unlock();
      run_guarded(task);
      lock.lock();
      continue;
    }
    if (timers_.empty()) {
      // Because there is no predicate, a spurious wakeup just goes round the loop and checks
      // everything again.
      wake_.wait(lock);
    } else {
      // A copy: another worker may take that timer while this one waits.
      const Clock::time_point due = timers_.begin()->first.first;
      wake_.wait_until(lock, due);
    }
  }
}

}  // namespace ostrel::shell
