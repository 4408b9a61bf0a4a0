#pragma once

#include "base/url/url.hpp"
#include "shell/app_handle.hpp"
#include "shell/window_builder.hpp"

namespace ostrel::app {

// The main window's navigation handler: web addresses load in the web view; every other
// scheme is refused. The link policy refines this.
bool handle_navigation(const shell::AppHandle& app, const base::Url& url);

// The main window's new-window handler: no page opens a window of its own yet. The link policy
// (tabs, the system browser, popups) replaces this.
shell::NewWindowAnswer handle_new_window(const shell::AppHandle& app, const base::Url& url,
                                         const shell::WindowFeatures& features);

}  // namespace ostrel::app
