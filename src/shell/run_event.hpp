#pragma once

#include <string_view>

namespace ostrel::shell {

// What the event loop reports to components and to the run-event callback. `ready` comes once
// and first; after the last window has closed, `exit_requested` and then `exit` come once each.
enum class RunEvent { ready, exit_requested, exit };

std::string_view run_event_name(RunEvent event);

}  // namespace ostrel::shell
