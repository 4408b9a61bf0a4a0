#pragma once

#include <memory>

#include "shell/gtk/page_transport.hpp"
#include "shell/platform.hpp"

namespace ostrel::shell::gtk {

// The GTK 3 + WebKitGTK 4.1 backend. Without a transport, pages get no shell script and no
// events.
std::unique_ptr<Platform> make_platform(std::unique_ptr<PageTransport> transport = nullptr);

}  // namespace ostrel::shell::gtk
