#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace ostrel::shell::gtk {

// Who runs a window's scripts. The engine gives every window that a page opens the user
// content of the view that opened it, so one user content serves the window the program made
// and all windows opened from it. They are told apart by what the engine shows each page:
// the bars of a window that a page opened are hidden (window.toolbar.visible is false), those
// of a window the program made are not, and no page can change either.
enum class ScriptAudience { own_window, opened_windows };

// Adds the scripts for the top frame at document start, run in order only for their audience,
// each as a block of its own that an earlier one's error does not stop. A script already given
// to opened windows is not added again.
void add_scripts(WebKitUserContentManager* content, ScriptAudience audience,
                 const std::vector<std::string>& scripts);

}  // namespace ostrel::shell::gtk
