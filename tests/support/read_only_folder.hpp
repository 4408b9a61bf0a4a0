#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace ostrel::testing {

// A new folder holding the given files, which the user running the test cannot write to.
// Permission bits stop other users, so the folder gets mode 0555; they do not stop root, so for
// root a tmpfs is mounted on it and remounted read-only. Undone when the object goes.
class ReadOnlyFolder {
 public:
  ReadOnlyFolder(const std::filesystem::path& path,
                 const std::map<std::string, std::string>& files);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // Why the folder could not be made read-only (root without the right to mount); the test
  // then has nothing to try.
  const std::optional<std::string>& unavailable() const { return unavailable_; }

  // The system's reason for refusing to create a file here, as an error text gives it.
  std::string refusal() const;

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
  std::optional<std::string> unavailable_;
};

}  // namespace ostrel::testing
