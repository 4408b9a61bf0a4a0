/*
 * Tests check_replaceable, which accepts an executable only when it is a regular file in a folder
 * this user can write. A directory, a FIFO and a symlink are each refused as not regular, and a
 * missing path reports the OS error with its number.
 */
#include "components/updater/executable_replacement.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/read_only_folder.hpp"
#include "support/scratch_folder.hpp"

namespace ostrel::components::updater {
namespace {

using testing::ScratchFolder;

TEST(ExecutableReplacement, OnlyARegularFileInAWritableFolderCanBeReplaced) {
  const ScratchFolder folder;
  testing::write_file(folder / "program", "old program");
  std::filesystem::create_directory(folder / "folder");
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0755), 0);
  // The link points at the accepted program yet is refused, so the check looks at the link itself.
  std::filesystem::create_symlink(folder / "program", folder / "link");
  const testing::ReadOnlyFolder read_only(folder / "read-only", {{"program", "old program"}});

  struct Case {
    std::filesystem::path executable;
    std::string error;  // empty: replaceable
  };
  std::vector<Case> cases = {
      {folder / "program", ""},
      {folder / "folder",
       "the executable " + (folder / "folder").string() + " is not a regular file"},
      {folder / "fifo", "the executable " + (folder / "fifo").string() + " is not a regular file"},
      {folder / "link", "the executable " + (folder / "link").string() + " is not a regular file"},
      {folder / "missing", "cannot read the executable " + (folder / "missing").string() +
                               ": No such file or directory (os error 2)"},
  };
  // A read-only folder cannot always be set up; then its case is skipped, and otherwise its
  // refusal text forms the expected reason.
  if (!read_only.unavailable()) {
    cases.push_back(
        {read_only / "program",
         "the folder " + read_only.path().string() +
             " of the executable is not writable by this user: " + read_only.refusal()});
  }
  for (const Case& replaceable : cases) {
    SCOPED_TRACE(replaceable.executable);
    const auto checked = check_replaceable(replaceable.executable);
    // An empty string stands for success, so each row is checked with one string comparison.
    EXPECT_EQ(checked.has_value() ? std::string() : checked.error(), replaceable.error);
  }
}

}  // namespace
}  // namespace ostrel::components::updater
