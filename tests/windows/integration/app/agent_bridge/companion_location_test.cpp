/*
 * Tests companion lookup on Windows. find_companion returns the folder joined with name plus .exe
 * when such an entry exists, and nullopt when it does not or no folder is given.
 * companion_working_directory follows USERPROFILE. ScopedVariable sets a variable for one scope
 * and restores the earlier value or absence.
 */
#include "app/agent_bridge/win32/companion_location.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>

#include "base/win32/wide_text.hpp"
#include "windows/support/program_files.hpp"

namespace ostrel::app::win32 {
namespace {

// Sets a variable for the test's duration and puts the old value back.
class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
    // 32768 wide characters is enough for any environment value, so a single call reads the old
    // value.
    std::wstring old(32768, L'\0');
    const DWORD length =
        ::GetEnvironmentVariableW(name, old.data(), static_cast<DWORD>(old.size()));
    // A zero result with ERROR_ENVVAR_NOT_FOUND means unset; old_ then stays empty, and the
    // destructor deletes the variable instead of restoring it.
    if (length > 0 || ::GetLastError() != ERROR_ENVVAR_NOT_FOUND) {
      old.resize(length);
      old_ = old;
    }
    ::SetEnvironmentVariableW(name, value);
  }
  ~ScopedVariable() { ::SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const wchar_t* name_;
  std::optional<std::wstring> old_;
};

TEST(CompanionLocation, FindsTheProgramWithItsExeSuffixInTheFolder) {
  const testing::ScratchFolder folder;
  std::ofstream(folder.path() / "ostrel-agent-bridge.exe") << "MZ";
  std::filesystem::create_directory(folder.path() / "codex-acp.exe");
  EXPECT_EQ(find_companion(folder.path(), "ostrel-agent-bridge"),
            folder.path() / "ostrel-agent-bridge.exe");
  // A directory of that name counts as present; starting it then fails.
  EXPECT_EQ(find_companion(folder.path(), "codex-acp"), folder.path() / "codex-acp.exe");
  EXPECT_EQ(find_companion(folder.path(), "claude-agent-acp"), std::nullopt);
  EXPECT_EQ(find_companion(std::nullopt, "ostrel-agent-bridge"), std::nullopt);
}

TEST(CompanionLocation, TheWorkingDirectoryIsTheProfileFolderWhenItIsNamed) {
  {
    const ScopedVariable profile(L"USERPROFILE", L"C:\\Users\\Zo\u00EB \u65E5\u672C");
    EXPECT_EQ(companion_working_directory(), base::win32::path_from_utf8(R"(C:\Users\Zoë 日本)"));
  }
  {
    // A null value removes USERPROFILE, and then no working directory is given.
    const ScopedVariable unset(L"USERPROFILE", nullptr);
    EXPECT_EQ(companion_working_directory(), std::nullopt);
  }
}

}  // namespace
}  // namespace ostrel::app::win32
