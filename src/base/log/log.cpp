/*
 * Hands out one spdlog logger per target, made on first request. Every logger writes into one
 * shared distribution sink. The loggers themselves pass all levels, and the sinks added to the
 * shared one decide what is kept.
 */
#include "base/log/log.hpp"

#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

namespace ostrel::base::log {
namespace {

// Only these four lower-case names choose a level. Any other value, such as "WARN", adds no sink.
std::optional<spdlog::level::level_enum> level_from_environment() {
  const char* value = std::getenv("OSTREL_LOG");
  if (value == nullptr) return std::nullopt;
  const std::string_view name(value);
  if (name == "error") return spdlog::level::err;
  if (name == "warn") return spdlog::level::warn;
  if (name == "info") return spdlog::level::info;
  if (name == "debug") return spdlog::level::debug;
  return std::nullopt;
}

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers;
  std::shared_ptr<spdlog::sinks::dist_sink_mt> sinks = std::make_shared<spdlog::sinks::dist_sink_mt>();

  Registry() {
    if (const auto level = level_from_environment()) {
      auto standard_error = std::make_shared<spdlog::sinks::stderr_sink_mt>();
      standard_error->set_level(*level);
      standard_error->set_pattern("[%Y-%m-%dT%H:%M:%S.%e %^%l%$ %n %s:%#] %v");
      sinks->add_sink(std::move(standard_error));
    }
  }
};

// Never destroyed: threads that outlive main(), such as a companion's readers at exit, may
// still log while static objects are torn down.
Registry& registry() {
  static auto* instance = new Registry;
  return *instance;
}

}  // namespace

spdlog::logger& logger(std::string_view target) {
  Registry& r = registry();
  // The map is only ever added to and its nodes do not move, so the returned reference stays valid
  // after the lock is released.
  const std::lock_guard lock(r.mutex);
  auto found = r.loggers.find(target);
  if (found == r.loggers.end()) {
    auto created = std::make_shared<spdlog::logger>(std::string(target), r.sinks);
    // Trace lets every record reach the sinks, whose own levels filter it.
    created->set_level(spdlog::level::trace);
    found = r.loggers.emplace(std::string(target), std::move(created)).first;
  }
  return *found->second;
}

void add_sink(std::shared_ptr<spdlog::sinks::sink> sink) { registry().sinks->add_sink(std::move(sink)); }

void remove_sink(const std::shared_ptr<spdlog::sinks::sink>& sink) {
  registry().sinks->remove_sink(sink);
}

}  // namespace ostrel::base::log
