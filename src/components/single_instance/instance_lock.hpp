#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "base/process/unique_fd.hpp"

namespace ostrel::components::single_instance {

// Where the instance lock and the hand-over socket of an application live.
struct InstancePaths {
  std::filesystem::path lock_file;    // {identifier}-sim.lock
  std::filesystem::path socket_file;  // {identifier}-siw.sock
};

InstancePaths instance_paths(const std::filesystem::path& folder, std::string_view identifier);

// An exclusive flock on the lock file, held until this object goes or the process ends, so a
// crashed instance never keeps it.
class InstanceLock {
 public:
  // No value: another process holds the lock. Errors are system error texts.
  static tl::expected<std::optional<InstanceLock>, std::string> try_acquire(
      const std::filesystem::path& lock_file);

 private:
  explicit InstanceLock(base::UniqueFd fd) : fd_(std::move(fd)) {}
  base::UniqueFd fd_;
};

}  // namespace ostrel::components::single_instance
