#pragma once

#include <functional>
#include <string_view>

#include "app/updates/update_task.hpp"
#include "shell/app_handle.hpp"

namespace ostrel::app {

inline constexpr std::string_view DOWNLOADING_UPDATE = "downloading update {} (running {})";
inline constexpr std::string_view UPDATE_CHECK_FAILED = "update check failed: {}";

// One update cycle. It ends quietly, fails with one warn record, or ends the process; in the
// first two cases `done` is called once, on a worker, when nothing of the cycle is left. While
// the prompt is open no thread waits for it.
void run_update_cycle(const shell::AppHandle& app, const UpdateServiceHooks& hooks,
                      std::function<void()> done);

}  // namespace ostrel::app
