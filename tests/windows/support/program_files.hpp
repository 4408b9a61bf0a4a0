#pragma once

#include <filesystem>
#include <string_view>

namespace ostrel::testing {

// A program built beside the running test program, e.g. program_beside("child_probe").
std::filesystem::path program_beside(std::string_view name);

// A new, empty folder under the temporary folder whose name holds a space and non-ASCII
// letters; removed with its content when the object goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace ostrel::testing
