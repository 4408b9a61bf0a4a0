#pragma once

#include <webkit2/webkit2.h>

namespace ostrel::shell::gtk {

// The engine's create signal for a web view without a new-window handler: the page gets the
// window it asked for, as the engine would open it on its own: a decorated window of the
// requested size, titled after its page, closed when its page closes it, its own requests
// opening further such windows and nothing of it filtered. It is none of the shell's windows.
// Returns the new view for the engine.
GtkWidget* open_plain_window(WebKitWebView* opener, WebKitNavigationAction* action,
                             gpointer unused);

}  // namespace ostrel::shell::gtk
