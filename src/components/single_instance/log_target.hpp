/*
 * Log target under which this guard's warnings are written.
 */
#pragma once

#include <string_view>

namespace ostrel::components::single_instance {

inline constexpr std::string_view LOG_TARGET = "ostrel_components::single_instance";

}  // namespace ostrel::components::single_instance
