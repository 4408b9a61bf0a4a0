#pragma once

#include <string_view>

#include "shell/app.hpp"
#include "shell/geometry.hpp"
#include "shell/result.hpp"

namespace ostrel::app {

inline constexpr std::string_view MAIN_WINDOW_LABEL = "main";
inline constexpr std::string_view MAIN_WINDOW_TITLE = "Ostrel";
inline constexpr shell::LogicalSize MAIN_WINDOW_SIZE{1280.0, 800.0};
inline constexpr shell::LogicalSize MAIN_WINDOW_MIN_SIZE{900.0, 600.0};

// The setup step, once inside the ready event: the main window on the hosted origin, then the
// update service, then deep links. An error is fatal.
shell::Result<void> setup_app(shell::App& app);

}  // namespace ostrel::app
