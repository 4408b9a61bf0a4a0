/*
 * Tests StagedFile and write_file_atomically, which write new bytes into a file beside the target
 * and rename it over the target, along with read_file_if_present. A staged file sits next to the
 * target until commit renames it. If it is dropped uncommitted or the rename fails, it is removed,
 * so the folder ends with only the target. The resulting mode is the one asked for, or, when
 * FileMode's second field is true and a file already exists, that file's own mode.
 */
#include "base/files/atomic_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/files/file_io.hpp"
#include "support/read_only_folder.hpp"
#include "support/scratch_folder.hpp"

namespace ostrel::base {
namespace {

using testing::read_file;
using testing::ScratchFolder;

const std::string NEW_PROGRAM = std::string("\x7F") + "ELF new program";

// Counts the entries in a folder, which shows that no staged file was left behind.
std::size_t entries(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                std::filesystem::directory_iterator()));
}

// Keeps only the permission and special bits, dropping the file-type bits.
mode_t permissions(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

TEST(AtomicFile, TheNewFileWaitsBesideTheOldOneThenTakesItsPlaceWithTheModeAsked) {
  const ScratchFolder folder;
  const auto executable = folder / "ostrel-desktop";
  testing::write_file(executable, "old program");
  ASSERT_EQ(::chmod(executable.c_str(), 0700), 0);

  // Before commit, the staged file is in the target's own folder and already holds the new bytes
  // and mode 0755, while the target still has its old content.
  auto staged = StagedFile::stage(executable, bytes_of(NEW_PROGRAM), {.mode = 0755});
  ASSERT_TRUE(staged.has_value()) << staged.error();
  EXPECT_EQ(staged->path().parent_path(), folder.path());
  EXPECT_EQ(read_file(staged->path()), NEW_PROGRAM);
  EXPECT_EQ(permissions(staged->path()), 0755U);
  EXPECT_EQ(read_file(executable), "old program");

  // commit consumes the staged file. Afterwards the target has the new bytes and mode 0755 instead
  // of 0700, and no other entry remains.
  ASSERT_TRUE(std::move(*staged).commit().has_value());
  EXPECT_EQ(read_file(executable), NEW_PROGRAM);
  EXPECT_EQ(permissions(executable), 0755U);
  EXPECT_EQ(entries(folder.path()), 1U);
}

TEST(AtomicFile, ANewFileDroppedBeforeItsRenameIsRemoved) {
  const ScratchFolder folder;
  const auto executable = folder / "ostrel-desktop";
  testing::write_file(executable, "old program");
  {
    auto staged = StagedFile::stage(executable, bytes_of(NEW_PROGRAM), {.mode = 0755});
    ASSERT_TRUE(staged.has_value()) << staged.error();
    // Two entries: the target and the staged file.
    EXPECT_EQ(entries(folder.path()), 2U);
  }
  // Leaving scope without commit deletes the staged file and leaves the old content in place.
  EXPECT_EQ(entries(folder.path()), 1U);
  EXPECT_EQ(read_file(executable), "old program");
}

TEST(AtomicFile, AFolderThatCannotBeWrittenLeavesTheOldFile) {
  const ScratchFolder folder;
  // A regular file where a folder is needed makes folder creation fail for the second case.
  testing::write_file(folder / "blocked", "a file where a folder should be");
  const testing::ReadOnlyFolder read_only(folder / "read-only", {{"ostrel-desktop", "old"}});
  if (const auto& why = read_only.unavailable()) GTEST_SKIP() << *why;
  struct Case {
    std::filesystem::path target;
    std::string error_start;
  };
  for (const Case& blocked :
       {Case{read_only / "ostrel-desktop",
             "cannot create a file beside " + (read_only / "ostrel-desktop").string() + ": "},
        Case{folder / "blocked" / "file",
             "cannot create the folder " + (folder / "blocked").string() + ": "}}) {
    // Failing to create the staged file and failing to create the parent folder give different
    // messages, each starting with the path involved.
    const auto staged = StagedFile::stage(blocked.target, bytes_of("new"), {});
    ASSERT_FALSE(staged.has_value()) << blocked.target;
    EXPECT_TRUE(staged.error().starts_with(blocked.error_start)) << staged.error();
  }
  EXPECT_EQ(read_file(read_only / "ostrel-desktop"), "old");
  EXPECT_EQ(entries(read_only.path()), 1U);
}

TEST(AtomicFile, AFailedRenameRemovesTheNewFile) {
  const ScratchFolder folder;
  const auto target = folder / "ostrel-desktop";
  // The target is a non-empty directory, so staging succeeds but renaming over it fails.
  std::filesystem::create_directory(target / "");
  testing::write_file(target / "occupied", "x");
  auto staged = StagedFile::stage(target, bytes_of("new"), {});
  ASSERT_TRUE(staged.has_value()) << staged.error();
  const auto replaced = std::move(*staged).commit();
  ASSERT_FALSE(replaced.has_value());
  EXPECT_TRUE(replaced.error().starts_with("cannot replace " + target.string() + ": "))
      << replaced.error();
  // Only the directory is left, because the failed commit removed its staged file.
  EXPECT_EQ(entries(folder.path()), 1U);
}

TEST(AtomicFile, WritingCreatesTheFolderAndGivesTheModeAskedOrTheOldFilesOwn) {
  const ScratchFolder folder;
  struct Case {
    std::string name;
    std::optional<mode_t> existing;
    FileMode mode;
    mode_t expected;
  };
  // The new files get the mode asked for. kept shows that second field true keeps the existing
  // 0640 over the asked 0644, and replaced shows that without it the asked 0600 wins over an
  // existing 0640.
  for (const Case& file : {Case{"new-private", std::nullopt, {.mode = 0600}, 0600},
                           Case{"new-shared", std::nullopt, {0644, true}, 0644},
                           Case{"kept", 0640, {0644, true}, 0640},
                           Case{"replaced", 0640, {.mode = 0600}, 0600}}) {
    SCOPED_TRACE(file.name);
    // The created folder does not exist before the first case, so the first write must create it.
    const auto target = folder / "created" / file.name;
    if (file.existing) {
      std::filesystem::create_directories(target.parent_path());
      testing::write_file(target, "old");
      ASSERT_EQ(::chmod(target.c_str(), *file.existing), 0);
    }
    ASSERT_TRUE(write_file_atomically(target, bytes_of("new"), file.mode).has_value());
    EXPECT_EQ(read_file(target), "new");
    EXPECT_EQ(permissions(target), file.expected);
  }
  // Four targets, one per case, and nothing else.
  EXPECT_EQ(entries(folder / "created"), 4U);
}

TEST(FileIo, AMissingFileReadsAsNoValueAndAnUnreadableOneAsAnError) {
  const ScratchFolder folder;
  testing::write_file(folder / "present", "content");
  std::filesystem::create_directory(folder / "folder");
  EXPECT_EQ(read_file_if_present(folder / "present").value(), "content");
  EXPECT_EQ(read_file_if_present(folder / "missing").value(), std::nullopt);
  const auto unreadable = read_file_if_present(folder / "folder");
  ASSERT_FALSE(unreadable.has_value());
  // A folder read as a file gives an error with the path and the system message, while a missing
  // path gives an empty value rather than an error.
  EXPECT_EQ(unreadable.error(), (folder / "folder").string() + ": Is a directory (os error 21)");
}

}  // namespace
}  // namespace ostrel::base
