/*
 * Checks the Windows folder lookups against the environment. Roaming and local application data
 * must equal APPDATA and LOCALAPPDATA, ignoring case, and be distinct absolute directories.
 * executable_path must name this test binary.
 */
#include "base/paths/win32/known_folders.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include "base/win32/wide_text.hpp"

namespace ostrel::base::win32 {
namespace {

std::wstring variable(const wchar_t* name) {
  std::wstring value(32768, L'\0');
  // On success the call returns the length without the terminator, and it returns 0 when the name
  // is missing. An unset variable thus becomes an empty string that matches no folder.
  value.resize(::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size())));
  return value;
}

bool same_path(const std::filesystem::path& left, const std::wstring& right) {
  const std::wstring& text = left.native();
  // The final TRUE makes the ordinal comparison ignore case, matching how Windows compares paths.
  return ::CompareStringOrdinal(text.c_str(), static_cast<int>(text.size()), right.c_str(),
                                static_cast<int>(right.size()), TRUE) == CSTR_EQUAL;
}

TEST(KnownFolders, RoamingAndLocalApplicationDataAreTheUsersFolders) {
  const auto roaming = roaming_app_data();
  const auto local = local_app_data();
  ASSERT_TRUE(roaming.has_value());
  ASSERT_TRUE(local.has_value());
  EXPECT_TRUE(same_path(*roaming, variable(L"APPDATA"))) << path_to_utf8(*roaming);
  EXPECT_TRUE(same_path(*local, variable(L"LOCALAPPDATA"))) << path_to_utf8(*local);
  EXPECT_NE(*roaming, *local);
  EXPECT_TRUE(std::filesystem::is_directory(*roaming));
  EXPECT_TRUE(std::filesystem::is_directory(*local));
  EXPECT_TRUE(roaming->is_absolute());
  EXPECT_EQ(roaming->filename(), L"Roaming");
  EXPECT_EQ(local->filename(), L"Local");
}

TEST(KnownFolders, TheExecutablePathNamesThisProgram) {
  const auto executable = executable_path();
  ASSERT_TRUE(executable.has_value());
  EXPECT_EQ(executable->filename(), L"windows_platform.exe");
  EXPECT_TRUE(std::filesystem::is_regular_file(*executable));
}

}  // namespace
}  // namespace ostrel::base::win32
