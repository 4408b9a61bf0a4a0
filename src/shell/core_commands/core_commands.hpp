#pragma once

#include "shell/invoke.hpp"

namespace ostrel::shell {

// The shell's own page commands: "plugin:window|…" and "plugin:webview|…" act on or read the
// calling window, "plugin:app|…" read the application's identity. True when the key names one
// of them; the call is then answered before this returns. Main thread.
bool dispatch_core_command(Invoke& invoke);

}  // namespace ostrel::shell
