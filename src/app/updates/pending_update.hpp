#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ostrel::app {

// A release this run should not download or offer again, kept in the state registry from the
// start of the update service to the end of the run. The program records none, so it stays
// empty and every cycle offers the newer release it finds, again after "Later".
class PendingUpdate {
 public:
  PendingUpdate() = default;
  explicit PendingUpdate(std::string version) : version_(std::move(version)) {}
  // For handing the value to the state registry.
  PendingUpdate(PendingUpdate&& other) noexcept;
  PendingUpdate& operator=(PendingUpdate&&) = delete;

  // True when it holds a version equal, byte for byte, to `version`. The lock is held for the
  // comparison only.
  bool holds(std::string_view version) const;

 private:
  mutable std::mutex lock_;
  std::optional<std::string> version_;
};

}  // namespace ostrel::app
