#pragma once

#include <string_view>

namespace ostrel::shell {

// What the event loop reports to components and to the run-event callback. `ready` comes once
// and first; after the last window has closed, `exit_requested` and then `exit` come once each.
// When the connection to the display breaks, `display_lost` comes once instead of them, from
// inside the toolkit, and the process ends after it: a hook that sees it must not touch a
// window, since any toolkit call may go back to the dead connection.
enum class RunEvent { ready, exit_requested, exit, display_lost };

std::string_view run_event_name(RunEvent event);

}  // namespace ostrel::shell
