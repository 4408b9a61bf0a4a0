#pragma once

#include <cstdint>
#include <string_view>

#include "components/window_state/window_state_record.hpp"
#include "shell/app_handle.hpp"
#include "shell/run_event.hpp"

namespace ostrel::app {

// Everything but decorations: the main window keeps the ones its builder gives it.
inline constexpr std::uint32_t WINDOW_STATE_FLAGS =
    components::window_state::SIZE | components::window_state::POSITION |
    components::window_state::MAXIMIZED | components::window_state::VISIBLE |
    components::window_state::FULLSCREEN;
static_assert(WINDOW_STATE_FLAGS == 47);

// The deep-link layer's entry in the component configuration.
inline constexpr std::string_view DEEP_LINK_CONFIG_KEY = "deep-link";

// Followed by the error's display text.
inline constexpr std::string_view APP_BUILD_FAILED = "error while building the Ostrel application";

// Only the main window's state is saved and restored.
bool track_main_window_only(std::string_view label);

// The run-event callback: the exit event, or the loss of the display, stops the agent bridge.
void on_run_event(shell::AppHandle& app, shell::RunEvent event);

// Assembles the application and runs its event loop on the calling thread; never returns.
[[noreturn]] void run();

// The process entry.
int entry_main(int argc, char** argv);

}  // namespace ostrel::app
