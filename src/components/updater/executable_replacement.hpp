#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <tl/expected.hpp>

namespace ostrel::components::updater {

// Whether this user can put a new executable in place of this one: it must be a regular file
// (not a link, a folder or a device) in a folder this user may create files in and rename
// over. The kernel judges with the effective ids, so root is refused only where root is
// refused too, as on a read-only mount. The error says why not.
tl::expected<void, std::string> check_replaceable(const std::filesystem::path& executable);

// A new executable written beside the old one with mode 0755 and flushed to the disk, waiting
// to take its place. Until `commit` the old executable is untouched; dropped before, the new
// one is removed.
class StagedExecutable {
 public:
  static tl::expected<StagedExecutable, std::string> stage(
      const std::filesystem::path& executable, std::span<const std::uint8_t> bytes);

  StagedExecutable(StagedExecutable&& other) noexcept;
  StagedExecutable& operator=(StagedExecutable&&) = delete;
  StagedExecutable(const StagedExecutable&) = delete;
  StagedExecutable& operator=(const StagedExecutable&) = delete;
  ~StagedExecutable();

  const std::filesystem::path& path() const { return staged_; }

  // Renames the new executable over the old one in one step and flushes the folder, so the
  // rename outlasts a power loss. On failure the old executable stays and the new one goes.
  tl::expected<void, std::string> commit() &&;

 private:
  StagedExecutable(std::filesystem::path executable, std::filesystem::path staged);

  std::filesystem::path executable_;
  std::filesystem::path staged_;  // empty once it has taken the old one's place
};

}  // namespace ostrel::components::updater
