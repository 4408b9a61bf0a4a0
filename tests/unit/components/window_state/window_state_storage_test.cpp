/*
 * Tests load_window_state and save_window_state against a real temporary folder. Loading a missing
 * path, or a folder in place of the file, gives an empty table. Saving creates parent folders,
 * writes exactly what format_window_state produces, replaces an older file and returns false on
 * failure. A failed save must leave the old file whole with no extra file beside it, which the
 * fork test checks under a file size limit.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "components/window_state/window_state_file.hpp"
#include "temp_folder.hpp"

namespace ostrel::components::window_state {
namespace {

WindowStateTable sample_table() {
  WindowStateTable table;
  table["main"] = {1280, 800, 10, 20, 0, 0, false, true, true, false};
  return table;
}

// Counts the entries directly inside a folder, to show that no temporary file remains beside the
// saved one.
std::size_t entries_in(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                std::filesystem::directory_iterator()));
}

TEST(WindowStateStorage, AMissingFileReadsAsAnEmptyTable) {
  const TempFolder folder;
  EXPECT_TRUE(load_window_state(folder.path() / "none" / WINDOW_STATE_FILE_NAME).empty());
}

TEST(WindowStateStorage, AFolderInPlaceOfTheFileReadsAsAnEmptyTable) {
  const TempFolder folder;
  std::filesystem::create_directory(folder.path() / WINDOW_STATE_FILE_NAME);
  EXPECT_TRUE(load_window_state(folder.path() / WINDOW_STATE_FILE_NAME).empty());
}

TEST(WindowStateStorage, SavingCreatesTheFolderAndWritesTheLayout) {
  const TempFolder folder;
  const auto file = folder.path() / "config" / "com.ostrel.app" / WINDOW_STATE_FILE_NAME;
  ASSERT_TRUE(save_window_state(file, sample_table()));
  EXPECT_EQ(read_file(file), format_window_state(sample_table()));
  EXPECT_EQ(load_window_state(file), sample_table());
  // One entry only: the saved file, with nothing left over from writing it.
  EXPECT_EQ(entries_in(file.parent_path()), 1u);
}

TEST(WindowStateStorage, SavingReplacesAnOldFile) {
  const TempFolder folder;
  const auto file = folder.path() / WINDOW_STATE_FILE_NAME;
  // The old text is longer than "{}", so leftover bytes would show if the new content were written
  // over it in place.
  write_file(file, "not json at all, and longer than the new content would be, surely");
  ASSERT_TRUE(save_window_state(file, {}));
  EXPECT_EQ(read_file(file), "{}");
}

TEST(WindowStateStorage, AFolderThatCannotBeCreatedIsAnError) {
  const TempFolder folder;
  write_file(folder.path() / "blocked", "a file where the folder should be");
  EXPECT_FALSE(save_window_state(folder.path() / "blocked" / WINDOW_STATE_FILE_NAME, {}));
}

// A file size limit makes every write past it fail, as a full disk would.
TEST(WindowStateStorage, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
  const TempFolder folder;
  const auto file = folder.path() / WINDOW_STATE_FILE_NAME;
  const std::string old_text = format_window_state(sample_table());
  write_file(file, old_text);
  WindowStateTable large;
  for (int i = 0; i < 100; ++i) large["window-" + std::to_string(i)] = {};

  // The limit is set in a child process so that it cannot affect the test runner itself.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the
    // child.
    std::signal(SIGXFSZ, SIG_IGN);
    // A hundred labelled records run well past 256 bytes. _exit skips the atexit handlers and the
    // stdio flushing the child inherits from the parent.
    const rlimit limit{256, 256};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(save_window_state(file, large) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(read_file(file), old_text);
  // Only the original file is left in the folder.
  EXPECT_EQ(entries_in(folder.path()), 1u);
}

}  // namespace
}  // namespace ostrel::components::window_state
