#pragma once

#include <filesystem>

#include "integration/support/temp_folder.hpp"

namespace ostrel::bench {

// A temporary executable folder with the test companion installed as the bridge program.
class CompanionFolder {
 public:
  CompanionFolder() {
    std::filesystem::create_symlink(OSTREL_TEST_COMPANION, path() / "ostrel-agent-bridge");
  }

  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  testing::TempFolder folder_;
};

}  // namespace ostrel::bench
