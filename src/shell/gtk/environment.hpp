#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel::shell::gtk {

// Reads one environment variable; empty when unset.
using EnvironmentReader = std::function<std::optional<std::string>(std::string_view name)>;

// The variables the backend sets before WebKit starts: the DMA-BUF renderer gives a blank
// window on the NVIDIA proprietary driver, so it is switched off there, unless the user chose.
std::vector<std::pair<std::string, std::string>> environment_fixes(const EnvironmentReader& read,
                                                                   bool nvidia_driver_loaded);

// True when the user set GDK_BACKEND; their choice then stands.
bool user_chose_gdk_backend(const EnvironmentReader& read);

// Applies both rules to this process; before gtk_init and before any web view.
void prepare_environment();

}  // namespace ostrel::shell::gtk
