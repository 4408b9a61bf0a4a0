/*
 * Keeps one shared value per type in a mutex-guarded map; the header's templates box values as
 * shared_ptr<void> and cast them back, while these functions lock the map and report fatal misuse.
 */
#include "shell/state_registry.hpp"

#include <cxxabi.h>
#include <fmt/format.h>

#include <cstdlib>

#include "shell/fatal.hpp"

namespace ostrel::shell {

std::string type_name(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  // Falls back to the raw mangled name when demangling fails, that is when status is nonzero.
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

bool StateRegistry::insert(std::type_index type, std::shared_ptr<void> value) {
  const std::lock_guard lock(mutex_);
  // emplace leaves an existing entry untouched, so .second is false for a type already registered.
  return values_.emplace(type, std::move(value)).second;
}

std::shared_ptr<void> StateRegistry::find(std::type_index type) const {
  const std::lock_guard lock(mutex_);
  const auto found = values_.find(type);
  return found == values_.end() ? nullptr : found->second;
}

void StateRegistry::fatal_already_managed(const std::type_info& type) {
  fatal(fmt::format(STATE_ALREADY_MANAGED, type_name(type)));
}

void StateRegistry::fatal_not_managed(const std::type_info& type) {
  fatal(fmt::format(STATE_NOT_MANAGED, type_name(type)));
}

}  // namespace ostrel::shell
