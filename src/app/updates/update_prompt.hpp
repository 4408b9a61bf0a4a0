#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "shell/app_handle.hpp"

namespace ostrel::app {

inline constexpr std::string_view UPDATE_PROMPT_TITLE = "Update ready";
inline constexpr std::string_view UPDATE_PROMPT_MESSAGE =
    "Ostrel {} is ready. Restart now to finish updating?";
inline constexpr std::string_view RESTART_NOW_BUTTON = "Restart now";
inline constexpr std::string_view LATER_BUTTON = "Later";

// Asks the user whether to restart now. `answer` is called once: true only for "Restart now";
// false for "Later", for a box closed without a choice and for a box that could not be shown.
void show_update_prompt(const shell::AppHandle& app, const std::string& version,
                        std::function<void(bool consent)> answer);

}  // namespace ostrel::app
