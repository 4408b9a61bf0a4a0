#pragma once

#include <cstddef>
#include <string_view>

#include "app/context/app_context.hpp"

namespace ostrel::app {

// The context is a large generated structure, built on a thread with a roomy stack.
inline constexpr std::size_t CONTEXT_THREAD_STACK_SIZE = 8 * 1024 * 1024;
inline constexpr std::string_view CONTEXT_THREAD_NAME = "app-context";
// Followed by the system's error text.
inline constexpr std::string_view CONTEXT_THREAD_FAILED = "unable to create thread with 8MiB stack";
inline constexpr std::string_view CONTEXT_BUILD_FAILED =
    "the generated application context failed during creation";

// Builds the context on its own thread and waits for it. Any failure is fatal.
AppContext build_context_on_thread(AssetTable assets);

}  // namespace ostrel::app
