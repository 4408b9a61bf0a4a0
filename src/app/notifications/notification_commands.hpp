#pragma once

#include <string_view>

#include "shell/invoke.hpp"

namespace ostrel::app {

inline constexpr std::string_view DESKTOP_NOTIFY = "desktop_notify";
inline constexpr std::string_view DESKTOP_SET_BADGE = "desktop_set_badge";

// The command table's rows for the two commands: each reads its arguments from the call, in
// order, stopping at the first bad one, runs the command and answers the call before it
// returns. Errors reach the page as JSON strings. Main thread.

// "title" (text), "body" (optional text), "force" and "sound" (optional booleans); resolves
// with {"shown", "sound"}.
void answer_desktop_notify(shell::Invoke& invoke);
// "count" (unsigned 32-bit); resolves with null.
void answer_desktop_set_badge(shell::Invoke& invoke);

}  // namespace ostrel::app
