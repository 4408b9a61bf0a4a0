#include "components/updater/executable_replacement.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/scratch_folder.hpp"

namespace ostrel::components::updater {
namespace {

using testing::read_file;
using testing::ScratchFolder;

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

TEST(ExecutableReplacement, TheNewExecutableTakesTheOldOnesPlaceWithMode0755) {
  const ScratchFolder folder;
  const auto executable = folder / "ostrel-desktop";
  testing::write_file(executable, "old program");
  ASSERT_EQ(::chmod(executable.c_str(), 0700), 0);

  ASSERT_TRUE(replace_executable(executable, bytes_of("\x7F"
                                                      "ELF new program"))
                  .has_value());
  EXPECT_EQ(read_file(executable),
            "\x7F"
            "ELF new program");
  struct stat status {};
  ASSERT_EQ(::stat(executable.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0755U);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(ExecutableReplacement, AFolderThatCannotBeWrittenLeavesTheOldExecutable) {
  const ScratchFolder folder;
  const auto executable = folder / "missing-folder" / "ostrel-desktop";
  const auto replaced = replace_executable(executable, bytes_of("new"));
  ASSERT_FALSE(replaced.has_value());
  EXPECT_TRUE(replaced.error().starts_with("cannot create the new executable beside " +
                                           executable.string() + ": "))
      << replaced.error();
}

TEST(ExecutableReplacement, AFailedRenameRemovesTheStagedFile) {
  const ScratchFolder folder;
  const auto executable = folder / "ostrel-desktop";
  std::filesystem::create_directory(executable / "");
  testing::write_file(executable / "occupied", "x");
  const auto replaced = replace_executable(executable, bytes_of("new"));
  ASSERT_FALSE(replaced.has_value());
  EXPECT_TRUE(replaced.error().starts_with("cannot replace " + executable.string() + ": "))
      << replaced.error();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace ostrel::components::updater
