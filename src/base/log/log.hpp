#pragma once

#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#ifndef SPDLOG_ACTIVE_LEVEL
#define SPDLOG_ACTIVE_LEVEL SPDLOG_LEVEL_TRACE
#endif
#include <spdlog/spdlog.h>

#include "base/log/log_format.hpp"

namespace ostrel::base::log {

// Targets are the program's module paths.
inline constexpr std::string_view LIB = "ostrel_desktop_lib";
inline constexpr std::string_view AGENT_BRIDGE = "ostrel_desktop_lib::agent_bridge";
inline constexpr std::string_view NOTIFICATIONS = "ostrel_desktop_lib::notifications";
inline constexpr std::string_view UPDATES = "ostrel_desktop_lib::updates";

// The logger of one target, created on first use. By default its records go nowhere;
// OSTREL_LOG=error|warn|info|debug adds a standard-error sink at that level.
spdlog::logger& logger(std::string_view target);

// Adds a sink to every logger, present and future.
void add_sink(std::shared_ptr<spdlog::sinks::sink> sink);
void remove_sink(const std::shared_ptr<spdlog::sinks::sink>& sink);

// The format is checked against the arguments when the program is built, also when there are
// none: a field with no argument, an argument with no field, or a specification its argument
// cannot take stops the build.
template <typename... Args>
void write(std::string_view target, spdlog::source_loc where, spdlog::level::level_enum level,
           LogFormat<std::type_identity_t<Args>...> format, Args&&... args) {
  logger(target).log(where, level, format.checked(), std::forward<Args>(args)...);
}

}  // namespace ostrel::base::log

#define OSTREL_LOG_AT(target, level, ...)                                                       \
  ::ostrel::base::log::write(target, ::spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}, \
                             level, __VA_ARGS__)
#define OSTREL_LOG_ERROR(target, ...) OSTREL_LOG_AT(target, ::spdlog::level::err, __VA_ARGS__)
#define OSTREL_LOG_WARN(target, ...) OSTREL_LOG_AT(target, ::spdlog::level::warn, __VA_ARGS__)
#define OSTREL_LOG_INFO(target, ...) OSTREL_LOG_AT(target, ::spdlog::level::info, __VA_ARGS__)
#define OSTREL_LOG_DEBUG(target, ...) OSTREL_LOG_AT(target, ::spdlog::level::debug, __VA_ARGS__)
