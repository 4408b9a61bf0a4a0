#pragma once

#include <string_view>

#include "shell/geometry.hpp"

namespace ostrel::app {

// The main window: the one window of the hosted page, found by its label.
inline constexpr std::string_view MAIN_WINDOW_LABEL = "main";
inline constexpr std::string_view MAIN_WINDOW_TITLE = "Ostrel";
inline constexpr shell::LogicalSize MAIN_WINDOW_SIZE{1280.0, 800.0};
inline constexpr shell::LogicalSize MAIN_WINDOW_MIN_SIZE{900.0, 600.0};

}  // namespace ostrel::app
