#pragma once

#include <string_view>

#include "shell/invoke.hpp"

namespace ostrel::app {

inline constexpr std::string_view AI_BRIDGE_PICK_FOLDER = "ai_bridge_pick_folder";

// The task body of `ai_bridge_pick_folder`, run on a worker of the async run time. Takes the
// calling window, then reads "title" (optional text; missing or null gives
// PICK_FOLDER_DEFAULT_TITLE, an empty one is kept); an argument error rejects the call and no
// picker opens. Otherwise the dialog component's folder picker opens, owned by the calling
// window when it can give its native window, and the call resolves with the chosen path, or
// null when the user cancels or the picker never answers. No thread waits meanwhile.
void ai_bridge_pick_folder(const shell::Invoke& invoke);

}  // namespace ostrel::app
