/*
 * Stores the event-loop thread's id atomically so any thread can check against it.
 */
#include "shell/main_thread.hpp"

#include <atomic>
#include <thread>

namespace ostrel::shell {
namespace {

std::atomic<std::thread::id> main_thread_id{};

}  // namespace

void mark_main_thread() { main_thread_id.store(std::this_thread::get_id()); }

bool on_main_thread() {
  const std::thread::id recorded = main_thread_id.load();
  // Before mark_main_thread runs, the default id counts as every thread.
  return recorded == std::thread::id{} || recorded == std::this_thread::get_id();
}

}  // namespace ostrel::shell
