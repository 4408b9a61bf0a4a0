#pragma once

#include "shell/app.hpp"
#include "shell/result.hpp"

namespace ostrel::app {

// The setup step, once inside the ready event: the main window on the hosted origin, then the
// update service, then deep links. An error is fatal.
shell::Result<void> setup_app(shell::App& app);

}  // namespace ostrel::app
