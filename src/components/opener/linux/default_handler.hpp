#pragma once

#include <string>

#include "shell/result.hpp"

namespace ostrel::components::opener {

// Starts the desktop's default handler of the URL through GIO: the application the user's
// MIME associations name for its scheme (or, for a file, its type). No shell is involved, so
// the URL is never read as a command line. Errors are GIO's messages.
shell::Result<void> launch_default_handler(const std::string& url);

}  // namespace ostrel::components::opener
