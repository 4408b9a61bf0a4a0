/*
 * Guards one optional version with a mutex so that cycles on workers can compare against it; a
 * move locks only the source.
 */
#include "app/updates/pending_update.hpp"

#include <utility>

namespace ostrel::app {

PendingUpdate::PendingUpdate(PendingUpdate&& other) noexcept {
  const std::lock_guard guard(other.lock_);
  version_ = std::move(other.version_);
}

bool PendingUpdate::holds(std::string_view version) const {
  const std::lock_guard guard(lock_);
  return version_ == version;
}

}  // namespace ostrel::app
