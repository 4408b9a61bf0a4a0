#pragma once

#include <memory>
#include <string_view>

#ifndef SPDLOG_ACTIVE_LEVEL
#define SPDLOG_ACTIVE_LEVEL SPDLOG_LEVEL_TRACE
#endif
#include <spdlog/spdlog.h>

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

}  // namespace ostrel::base::log

#define OSTREL_LOG_AT(target, level, ...) \
  SPDLOG_LOGGER_CALL(&::ostrel::base::log::logger(target), level, __VA_ARGS__)
#define OSTREL_LOG_ERROR(target, ...) OSTREL_LOG_AT(target, ::spdlog::level::err, __VA_ARGS__)
#define OSTREL_LOG_WARN(target, ...) OSTREL_LOG_AT(target, ::spdlog::level::warn, __VA_ARGS__)
#define OSTREL_LOG_INFO(target, ...) OSTREL_LOG_AT(target, ::spdlog::level::info, __VA_ARGS__)
#define OSTREL_LOG_DEBUG(target, ...) OSTREL_LOG_AT(target, ::spdlog::level::debug, __VA_ARGS__)
