/*
 * Implements the ManualRuntime and FakePlatform declared in fake_shell.hpp. Both keep their queues
 * under a mutex but run each task with the lock released, so a task can spawn, schedule or post
 * more work, which the same draining call then picks up. ManualRuntime's clock, now_, moves only
 * in advance, and its timers sit in a multimap keyed by deadline.
 */
#include <stdexcept>

#include "shell/fatal.hpp"
#include "support/fake_shell/fake_shell.hpp"

namespace ostrel::testing {

void ManualRuntime::spawn(shell::Task task) {
  const std::lock_guard lock(mutex_);
  ready_.push_back(std::move(task));
}

void ManualRuntime::run_after(std::chrono::milliseconds delay, shell::Task task) {
  const std::lock_guard lock(mutex_);
  // Deadlines are on the fake clock: with now_ at 10000 ms, a 500 ms delay fires once advance
  // reaches 10500 ms; timers with equal deadlines keep their insertion order.
  timers_.emplace(now_ + delay, std::move(task));
}

std::size_t ManualRuntime::run_ready() {
  std::size_t count = 0;
  for (;;) {
    shell::Task task;
    {
      const std::lock_guard lock(mutex_);
      if (ready_.empty()) return count;
      task = std::move(ready_.front());
      ready_.pop_front();
    }
    task();
    ++count;
  }
}

void ManualRuntime::advance(std::chrono::milliseconds duration) {
  std::chrono::milliseconds end;
  {
    const std::lock_guard lock(mutex_);
    // end is fixed once, so timers scheduled by fired tasks also fire in this call if they fall
    // due by end: in advance(10 s), a task at 4 s that calls run_after(5 s) fires at 9 s.
    end = now_ + duration;
  }
  for (;;) {
    shell::Task task;
    {
      const std::lock_guard lock(mutex_);
      if (timers_.empty() || timers_.begin()->first > end) {
        now_ = end;
        break;
      }
      // now_ moves to each deadline before its task runs, so a run_after inside that task counts
      // from the deadline.
      now_ = timers_.begin()->first;
      task = std::move(timers_.begin()->second);
      timers_.erase(timers_.begin());
    }
    task();
  }
  // Spawned work runs only after every due timer, so a task spawned by the 4 s timer above runs
  // after the 9 s one.
  run_ready();
}

std::chrono::milliseconds ManualRuntime::now() const {
  const std::lock_guard lock(mutex_);
  return now_;
}

shell::Result<void> FakePlatform::start(const shell::ShellContext& /*context*/,
                                        shell::AppHandle /*app*/) {
  // A start_error fails start before started is set.
  if (start_error) return tl::unexpected(*start_error);
  started = true;
  if (journal != nullptr) journal->push_back("platform start");
  return {};
}

shell::Result<std::shared_ptr<shell::Window>> FakePlatform::create_window(shell::WindowSpec spec) {
  // The error is consumed, so only the next window creation fails.
  if (window_error) return tl::unexpected(*std::exchange(window_error, std::nullopt));
  auto window = FakeWindow::create(std::move(spec));
  created.push_back(window);
  return window;
}

void FakePlatform::run(std::function<void()> on_ready, std::function<void()> on_exit_request,
                       std::function<void(std::string_view display)> on_display_lost) {
  on_exit_request_ = std::move(on_exit_request);
  on_display_lost_ = std::move(on_display_lost);
  // on_ready runs before any posted task; the loop then stops on quit or when the queue is empty.
  on_ready();
  while (!quit_called && run_posted() > 0) {
  }
}

void FakePlatform::request_exit() {
  if (on_exit_request_) on_exit_request_();
}

void FakePlatform::lose_display(std::string_view display) {
  if (on_display_lost_) on_display_lost_(display);
  // end_process comes after the callback, so listeners hear of the loss before the process ends.
  shell::end_process(shell::DISPLAY_LOST_EXIT_CODE);
}

void FakePlatform::quit() { quit_called = true; }

void FakePlatform::post(shell::Task task) {
  const std::lock_guard lock(mutex_);
  posted_.push_back(std::move(task));
}

void ManualRuntime::drop_pending() {
  std::deque<shell::Task> ready;
  std::multimap<std::chrono::milliseconds, shell::Task> timers;
  {
    const std::lock_guard lock(mutex_);
    // The tasks are moved into locals and destroyed after the lock is released, so their
    // destructors never run while mutex_ is held.
    ready.swap(ready_);
    timers.swap(timers_);
  }
}

void FakePlatform::drop_pending() {
  std::deque<shell::Task> posted;
  {
    const std::lock_guard lock(mutex_);
    posted.swap(posted_);
  }
  runtime_.drop_pending();
}

std::size_t FakePlatform::run_posted() {
  std::size_t count = 0;
  for (;;) {
    shell::Task task;
    {
      const std::lock_guard lock(mutex_);
      // After quit() the remaining tasks stay queued and are not run.
      if (posted_.empty() || quit_called) return count;
      task = std::move(posted_.front());
      posted_.pop_front();
    }
    task();
    ++count;
  }
}

void FakePlatform::deliver_event(std::string_view event, const std::string& payload) {
  delivered.emplace_back(std::string(event), payload);
}

FakeApp build_fake_app(shell::Builder builder, std::string identifier) {
  auto platform = std::make_unique<FakePlatform>();
  // The pointer is kept before the application takes ownership of the platform.
  FakePlatform* fake = platform.get();
  auto built = std::move(builder).build(shell::ShellContext{.identifier = std::move(identifier)},
                                        std::move(platform));
  if (!built) throw std::runtime_error(built.error());
  return {built->handle(), fake};
}

}  // namespace ostrel::testing
