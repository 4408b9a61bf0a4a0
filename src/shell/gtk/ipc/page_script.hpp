#pragma once

#include <string_view>

namespace ostrel::shell::gtk {

// Defines window.__OSTREL_SHELL__ = { invoke, listen, unlisten } in the top frame, on the
// transport of ipc_protocol.hpp.
extern const std::string_view PAGE_SCRIPT;

}  // namespace ostrel::shell::gtk
