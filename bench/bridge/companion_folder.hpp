#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace ostrel::bench {

// A temporary executable folder with the test companion installed as the bridge program.
class CompanionFolder {
 public:
  CompanionFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-bench-XXXXXX").native();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::filesystem::create_symlink(OSTREL_TEST_COMPANION, path_ / "ostrel-agent-bridge");
  }
  ~CompanionFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  CompanionFolder(const CompanionFolder&) = delete;
  CompanionFolder& operator=(const CompanionFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace ostrel::bench
