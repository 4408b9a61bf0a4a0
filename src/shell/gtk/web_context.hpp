#pragma once

#include <webkit2/webkit2.h>

#include "shell/gtk/gobject_ptr.hpp"
#include "shell/result.hpp"
#include "shell/shell_context.hpp"

namespace ostrel::shell::gtk {

// The shell's own web-view profile: data under $XDG_DATA_HOME/{identifier}, cache under
// $XDG_CACHE_HOME/{identifier}, the web-process sandbox on, and in a build configured with a
// trusted test certificate, that certificate trusted for its host. Main thread, before any
// web view exists.
Result<GObjectPtr<WebKitWebContext>> create_web_context(const ShellContext& context,
                                                        const std::filesystem::path& data_dir,
                                                        const std::filesystem::path& cache_dir);

}  // namespace ostrel::shell::gtk
