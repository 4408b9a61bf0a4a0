#include "components/updater/executable_replacement.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/read_only_folder.hpp"
#include "support/scratch_folder.hpp"

namespace ostrel::components::updater {
namespace {

using testing::read_file;
using testing::ScratchFolder;

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

const std::string NEW_PROGRAM = std::string("\x7F") + "ELF new program";

std::size_t entries(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                std::filesystem::directory_iterator()));
}

mode_t permissions(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

TEST(ExecutableReplacement, TheNewExecutableTakesTheOldOnesPlaceWithMode0755) {
  const ScratchFolder folder;
  const auto executable = folder / "ostrel-desktop";
  testing::write_file(executable, "old program");
  ASSERT_EQ(::chmod(executable.c_str(), 0700), 0);

  auto staged = StagedExecutable::stage(executable, bytes_of(NEW_PROGRAM));
  ASSERT_TRUE(staged.has_value()) << staged.error();
  // Staged beside the old one, which is still whole.
  EXPECT_EQ(staged->path().parent_path(), folder.path());
  EXPECT_EQ(read_file(staged->path()), NEW_PROGRAM);
  EXPECT_EQ(permissions(staged->path()), 0755U);
  EXPECT_EQ(read_file(executable), "old program");

  ASSERT_TRUE(std::move(*staged).commit().has_value());
  EXPECT_EQ(read_file(executable), NEW_PROGRAM);
  EXPECT_EQ(permissions(executable), 0755U);
  EXPECT_EQ(entries(folder.path()), 1U);
}

TEST(ExecutableReplacement, ANewExecutableDroppedBeforeItsRenameIsRemoved) {
  const ScratchFolder folder;
  const auto executable = folder / "ostrel-desktop";
  testing::write_file(executable, "old program");
  {
    auto staged = StagedExecutable::stage(executable, bytes_of(NEW_PROGRAM));
    ASSERT_TRUE(staged.has_value()) << staged.error();
    EXPECT_EQ(entries(folder.path()), 2U);
  }
  EXPECT_EQ(entries(folder.path()), 1U);
  EXPECT_EQ(read_file(executable), "old program");
}

TEST(ExecutableReplacement, AFolderThatCannotBeWrittenLeavesTheOldExecutable) {
  const ScratchFolder folder;
  const testing::ReadOnlyFolder read_only(folder / "read-only", {{"ostrel-desktop", "old"}});
  if (const auto& why = read_only.unavailable()) GTEST_SKIP() << *why;
  for (const auto& executable :
       {folder / "missing-folder" / "ostrel-desktop", read_only / "ostrel-desktop"}) {
    const auto staged = StagedExecutable::stage(executable, bytes_of("new"));
    ASSERT_FALSE(staged.has_value()) << executable;
    EXPECT_TRUE(staged.error().starts_with("cannot create the new executable beside " +
                                           executable.string() + ": "))
        << staged.error();
  }
  EXPECT_EQ(read_file(read_only / "ostrel-desktop"), "old");
  EXPECT_EQ(entries(read_only.path()), 1U);
}

TEST(ExecutableReplacement, AFailedRenameRemovesTheStagedFile) {
  const ScratchFolder folder;
  const auto executable = folder / "ostrel-desktop";
  std::filesystem::create_directory(executable / "");
  testing::write_file(executable / "occupied", "x");
  auto staged = StagedExecutable::stage(executable, bytes_of("new"));
  ASSERT_TRUE(staged.has_value()) << staged.error();
  const auto replaced = std::move(*staged).commit();
  ASSERT_FALSE(replaced.has_value());
  EXPECT_TRUE(replaced.error().starts_with("cannot replace " + executable.string() + ": "))
      << replaced.error();
  EXPECT_EQ(entries(folder.path()), 1U);
}

TEST(ExecutableReplacement, OnlyARegularFileInAWritableFolderCanBeReplaced) {
  const ScratchFolder folder;
  testing::write_file(folder / "program", "old program");
  std::filesystem::create_directory(folder / "folder");
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0755), 0);
  std::filesystem::create_symlink(folder / "program", folder / "link");
  const testing::ReadOnlyFolder read_only(folder / "read-only", {{"program", "old program"}});

  struct Case {
    std::filesystem::path executable;
    std::string error;  // empty: replaceable
  };
  std::vector<Case> cases = {
      {folder / "program", ""},
      {folder / "folder", "the executable " + (folder / "folder").string() +
                              " is not a regular file"},
      {folder / "fifo", "the executable " + (folder / "fifo").string() + " is not a regular file"},
      {folder / "link", "the executable " + (folder / "link").string() + " is not a regular file"},
      {folder / "missing", "cannot read the executable " + (folder / "missing").string() +
                               ": No such file or directory (os error 2)"},
  };
  if (!read_only.unavailable()) {
    cases.push_back({read_only / "program",
                     "the folder " + read_only.path().string() +
                         " of the executable is not writable by this user: " +
                         (::geteuid() == 0 ? "Read-only file system (os error 30)"
                                           : "Permission denied (os error 13)")});
  }
  for (const Case& replaceable : cases) {
    SCOPED_TRACE(replaceable.executable);
    const auto checked = check_replaceable(replaceable.executable);
    EXPECT_EQ(checked.has_value() ? std::string() : checked.error(), replaceable.error);
  }
}

}  // namespace
}  // namespace ostrel::components::updater
