/*
 * Tests the files an update works with: a fresh folder named after the program, version and a
 * random suffix; an installer file written into it; and a ZIP archive unpacked there whole, with
 * its installer found by extension. Entries whose names would leave the folder are refused, and
 * nothing lands outside it. Archives are built by running the system Python with its zipfile
 * module, so these tests need Python.
 */
#include "components/updater/installer_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "components/updater/zip_archive.hpp"
#include "support/run_tool.hpp"
#include "support/scratch_folder.hpp"

namespace ostrel::components::updater {
namespace {

using testing::read_file;
using testing::ScratchFolder;

// Copies the text byte for byte, embedded NULs included.
std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// A ZIP archive written by Python's zipfile with the given (name, content) entries in order.
std::vector<std::uint8_t> make_zip(
    const ScratchFolder& folder, const std::vector<std::pair<std::string, std::string>>& entries) {
  // Names and contents go on the command line as alternating pairs, which the script reads back as
  // argv[2::2] and argv[3::2].
  std::vector<std::string> command = {
      testing::system_python(), "-c",
      "import sys, zipfile\n"
      "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
      "    for name, data in zip(sys.argv[2::2], sys.argv[3::2]):\n"
      "        z.writestr(name, data)\n",
      (folder / "archive.zip").string()};
  for (const auto& [name, content] : entries) {
    command.push_back(name);
    command.push_back(content);
  }
  // A failed Python run only fails this expectation; the archive file is still read afterwards.
  EXPECT_EQ(testing::run_tool(command), 0);
  return bytes_of(read_file(folder / "archive.zip"));
}

TEST(InstallerFiles, TheUpdateFolderAndInstallerFileCarryNameVersionAndSixRandomCharacters) {
  const ScratchFolder parent;
  const auto folder = create_update_folder(parent.path(), "Ostrel", "0.1.2");
  ASSERT_TRUE(folder.has_value()) << folder.error();
  EXPECT_EQ(folder->parent_path(), parent.path());
  EXPECT_TRUE(std::regex_match(folder->filename().string(),
                               std::regex("Ostrel-0\\.1\\.2-updater-[A-Za-z0-9]{6}")));

  const auto file = write_installer_file(*folder, "Ostrel", "0.1.2", ".exe", bytes_of("MZ..."));
  ASSERT_TRUE(file.has_value()) << file.error();
  EXPECT_EQ(file->parent_path(), *folder);
  EXPECT_TRUE(std::regex_match(file->filename().string(),
                               std::regex("Ostrel-0\\.1\\.2-installer[A-Za-z0-9]{6}\\.exe")));
  EXPECT_EQ(read_file(*file), "MZ...");
  // A second call with the same names gets a different folder, because the six characters differ.
  EXPECT_NE(create_update_folder(parent.path(), "Ostrel", "0.1.2").value(), *folder);
}

TEST(InstallerFiles, AFolderThatCannotBeCreatedIsAnError) {
  const auto folder = create_update_folder("/nonexistent-ostrel-parent", "Ostrel", "0.1.2");
  ASSERT_FALSE(folder.has_value());
  EXPECT_TRUE(
      folder.error().starts_with("cannot create the update folder "
                                 "/nonexistent-ostrel-parent/Ostrel-0.1.2-updater-XXXXXX: "))
      << folder.error();
}

TEST(InstallerFiles, AnArchiveIsUnpackedWholeAndItsInstallerFound) {
  const ScratchFolder scratch;
  // Names ending in a slash are directory entries. The installer carries an upper-case .EXE, so
  // the extension match ignores case.
  const auto archive = make_zip(scratch, {{"README.txt", "read me"},
                                          {"docs/", ""},
                                          {"docs/guide.txt", "guide"},
                                          {"Ostrel_0.1.2_x64-setup.EXE", "MZ installer"}});
  const auto folder = create_update_folder(scratch.path(), "Ostrel", "0.1.2").value();
  const auto installer = unpack_installer_archive(folder, archive);
  ASSERT_TRUE(installer.has_value()) << installer.error();
  EXPECT_EQ(*installer, folder / "Ostrel_0.1.2_x64-setup.EXE");
  EXPECT_EQ(read_file(*installer), "MZ installer");
  EXPECT_EQ(read_file(folder / "README.txt"), "read me");
  EXPECT_EQ(read_file(folder / "docs" / "guide.txt"), "guide");
  // is_msi_file looks only at the extension, also without regard to case.
  EXPECT_TRUE(is_msi_file("a/b/Setup.MSI"));
  EXPECT_FALSE(is_msi_file("setup.exe"));
}

TEST(InstallerFiles, AnArchiveWithoutInstallerIsAnError) {
  const ScratchFolder scratch;
  // setup.exe/ is a directory entry and does not count, so the archive holds no installer file.
  const auto archive = make_zip(scratch, {{"setup.exe/", ""}, {"notes.txt", "x"}});
  const auto folder = create_update_folder(scratch.path(), "Ostrel", "0.1.2").value();
  const auto installer = unpack_installer_archive(folder, archive);
  ASSERT_FALSE(installer.has_value());
  EXPECT_EQ(installer.error(), "the update archive holds no file with the extension exe or msi");
}

TEST(ZipArchive, EntriesThatWouldLeaveTheFolderAreRefused) {
  // Refused: parent steps with either separator, names starting with a slash or backslash, and
  // drive letters with or without a separator.
  for (const char* name : {"../evil.exe", "a/../../evil.exe", "..\\evil.exe", "/abs.exe",
                           "\\abs.exe", "C:\\evil.exe", "C:evil.exe"}) {
    EXPECT_FALSE(is_contained_entry_name(name)) << name;
  }
  // Accepted: a leading ./, backslashes between parts, and two dots inside a name.
  for (const char* name : {"setup.exe", "a/b/c.msi", "./x.exe", "dir\\x.exe", "a..b.exe"}) {
    EXPECT_TRUE(is_contained_entry_name(name)) << name;
  }

  const ScratchFolder scratch;
  const auto archive = make_zip(scratch, {{"setup.exe", "MZ"}, {"../escaped.exe", "MZ"}});
  const auto folder = scratch / "unpacked";
  std::filesystem::create_directory(folder);
  // The escaping entry fails the whole unpack, and nothing is written to the parent folder.
  const auto unpacked = unpack_zip(folder, archive);
  ASSERT_FALSE(unpacked.has_value());
  EXPECT_EQ(unpacked.error(),
            "the update archive has an entry that would land outside its folder: ../escaped.exe");
  EXPECT_FALSE(std::filesystem::exists(scratch / "escaped.exe"));
}

TEST(ZipArchive, BytesThatAreNoArchiveAreAnError) {
  const ScratchFolder scratch;
  // Starts with a ZIP signature but is cut short, so reading fails.
  const auto unpacked = unpack_zip(scratch.path(), bytes_of("PK\x03\x04 but truncated"));
  ASSERT_FALSE(unpacked.has_value());
  EXPECT_TRUE(unpacked.error().starts_with("the update archive cannot be read: "))
      << unpacked.error();
}

}  // namespace
}  // namespace ostrel::components::updater
