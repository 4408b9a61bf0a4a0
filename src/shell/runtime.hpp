#pragma once

#include <chrono>
#include <functional>

namespace ostrel::shell {

using Task = std::function<void()>;

// The async run time: detached tasks on worker threads, and timers. Tasks never run on the
// caller's stack; an exception that escapes a task is logged and dropped.
class Runtime {
 public:
  virtual ~Runtime() = default;

  virtual void spawn(Task task) = 0;
  // Runs the task on a worker once the delay has passed.
  virtual void run_after(std::chrono::milliseconds delay, Task task) = 0;
};

}  // namespace ostrel::shell
