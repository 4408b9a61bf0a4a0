#pragma once

#include <cassert>

namespace ostrel::shell {

// Records the calling thread as the one that runs the event loop.
void mark_main_thread();

// True on the recorded thread, and before any thread was recorded.
bool on_main_thread();

}  // namespace ostrel::shell

// Objects that only the event-loop thread may touch check it in debug builds.
#define OSTREL_ASSERT_MAIN_THREAD() assert(::ostrel::shell::on_main_thread())
