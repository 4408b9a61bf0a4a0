#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace ostrel::base {

// The permissions of a replacing file: `mode`, or with `keep_existing` those of the file it
// replaces, when there is one.
struct FileMode {
  unsigned mode = 0600;
  bool keep_existing = false;
};

// A file's new content, written to a temporary file beside it and flushed to the disk, waiting
// to take its place. Until `commit` the old file is untouched; dropped before, the temporary
// file is removed. The target's folder is created when missing. A link at the target is
// replaced, not followed.
class StagedFile {
 public:
  static tl::expected<StagedFile, std::string> stage(const std::filesystem::path& target,
                                                     std::span<const std::uint8_t> content,
                                                     FileMode mode);

  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&&) = delete;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile();

  // The temporary file, empty once it has taken the target's place.
  const std::filesystem::path& path() const { return temporary_; }

  // Renames the temporary file over the target in one step and flushes the folder, so the
  // rename outlasts a power loss. On failure the old file stays and the temporary one goes.
  tl::expected<void, std::string> commit() &&;

 private:
  StagedFile(std::filesystem::path target, std::filesystem::path temporary);

  std::filesystem::path target_;
  std::filesystem::path temporary_;
};

// Stages and commits at once: a reader, a crash or a full disk finds the old content or the
// new, never a part.
tl::expected<void, std::string> write_file_atomically(const std::filesystem::path& target,
                                                      std::span<const std::uint8_t> content,
                                                      FileMode mode);

}  // namespace ostrel::base
