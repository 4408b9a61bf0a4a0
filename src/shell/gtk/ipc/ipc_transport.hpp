#pragma once

#include <memory>

#include "shell/gtk/page_transport.hpp"

namespace ostrel::shell::gtk {

// Page calls as fetch POSTs to the "ostrel-ipc" scheme, the caller known by the engine's
// Origin header and the requesting web view, every call decided by the shell's gate; events
// as one streamed response per page.
std::unique_ptr<PageTransport> make_ipc_transport();

}  // namespace ostrel::shell::gtk
