#pragma once

#include <string_view>

namespace ostrel::components::updater {

// The update component's own log records; they are not the update service's.
inline constexpr std::string_view UPDATER_LOG = "ostrel_components::updater";

}  // namespace ostrel::components::updater
