/*
 * Checks that deep-link scheme registration writes its keys under the user's classes, and that it
 * stops at the first write that fails. Each test writes through the code under test, then reads
 * the values straight back from HKEY_CURRENT_USER with the Win32 registry calls. Type and text are
 * compared together as a Value. The volatile-key test depends on the order of the writes: first
 * the scheme key's own two values, then the DefaultIcon subkey, then the shell command.
 */
#include "components/deep_link/win32/registry_registration.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include "base/paths/win32/known_folders.hpp"
#include "base/win32/system_error.hpp"
#include "base/win32/wide_text.hpp"

namespace ostrel::components::deep_link {
namespace {

// A registry value as read back: its type, and its text converted to UTF-8. The defaulted ==
// compares both, so the right text with another type such as REG_EXPAND_SZ does not match.
struct Value {
  DWORD type = REG_NONE;
  std::string data;
  bool operator==(const Value&) const = default;
};

// Reads a value back from HKEY_CURRENT_USER; HKEY_CLASSES_ROOT does not show the user's
// classes under Wine.
std::optional<Value> read_value(const std::string& key, const std::string& name) {
  const std::wstring wide_key = base::win32::to_wide(key);
  const std::wstring wide_name = base::win32::to_wide(name);
  // An empty name becomes a null pointer, which makes RegGetValueW read the key's default
  // (unnamed) value.
  const wchar_t* value_name = name.empty() ? nullptr : wide_name.c_str();
  DWORD type = REG_NONE;
  DWORD size = 0;
  // With no buffer, this first call only reports the size in bytes, and that size includes the
  // terminating NUL.
  if (::RegGetValueW(HKEY_CURRENT_USER, wide_key.c_str(), value_name, RRF_RT_ANY, &type, nullptr,
                     &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The byte count becomes a count of wide characters. An empty REG_SZ reports 2 bytes, which
  // gives one character that is dropped below as the terminator.
  std::wstring data(size / sizeof(wchar_t), L'\0');
  if (::RegGetValueW(HKEY_CURRENT_USER, wide_key.c_str(), value_name, RRF_RT_ANY, &type,
                     data.data(), &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The second call reports how many bytes it actually wrote, so the string is trimmed to that
  // before the terminator is dropped.
  data.resize(size / sizeof(wchar_t));
  if (!data.empty() && data.back() == L'\0') data.pop_back();
  return Value{type, base::win32::to_utf8(data)};
}

bool key_exists(const std::string& key) {
  HKEY opened = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, base::win32::to_wide(key).c_str(), 0, KEY_READ, &opened) !=
      ERROR_SUCCESS) {
    return false;
  }
  ::RegCloseKey(opened);
  return true;
}

TEST(SchemeRegistration, WritesTheFourValuesForTheRunningExecutable) {
  // register_scheme takes the path of the running executable, so the expected strings are built
  // from the test program's own path.
  ASSERT_TRUE(register_scheme("ostrel", "com.ostrel.app"));
  const std::string executable = base::win32::path_to_utf8(*base::win32::executable_path());
  EXPECT_EQ(read_value(R"(Software\Classes\ostrel)", ""),
            (Value{REG_SZ, "URL:com.ostrel.app protocol"}));
  // The URL Protocol value must exist and be empty.
  EXPECT_EQ(read_value(R"(Software\Classes\ostrel)", "URL Protocol"), (Value{REG_SZ, ""}));
  EXPECT_EQ(read_value(R"(Software\Classes\ostrel\DefaultIcon)", ""),
            (Value{REG_SZ, executable + ",0"}));
  // The command puts quotes around both the executable and %1, so a path or a link containing
  // spaces stays one argument.
  EXPECT_EQ(read_value(R"(Software\Classes\ostrel\shell\open\command)", ""),
            (Value{REG_SZ, "\"" + executable + "\" \"%1\""}));
  // Registering again at the next start rewrites the same values.
  ASSERT_TRUE(register_scheme("ostrel", "com.ostrel.app"));
  EXPECT_EQ(read_value(R"(Software\Classes\ostrel\DefaultIcon)", ""),
            (Value{REG_SZ, executable + ",0"}));
}

TEST(SchemeRegistration, NonAsciiPathsArriveIntactWithoutTheExtendedLengthPrefix) {
  ASSERT_TRUE(write_registry_entries(windows_scheme_registration(
      "ostrel-wide", "com.ostrel.app", R"(\\?\C:\Users\Zoë\日本 😀\ostrel.exe)")));
  EXPECT_EQ(read_value(R"(Software\Classes\ostrel-wide\DefaultIcon)", ""),
            (Value{REG_SZ, R"(C:\Users\Zoë\日本 😀\ostrel.exe,0)"}));
  EXPECT_EQ(read_value(R"(Software\Classes\ostrel-wide\shell\open\command)", ""),
            (Value{REG_SZ, R"("C:\Users\Zoë\日本 😀\ostrel.exe" "%1")"}));
}

TEST(SchemeRegistration, TheFirstFailureEndsTheWriting) {
  // A key that lives only in memory cannot have lasting subkeys, so the third entry fails.
  HKEY volatile_key = nullptr;
  // The key is created volatile beforehand. Its own values can still be written, but no lasting
  // subkey can be created under it.
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Classes\\ostrel-volatile", 0, nullptr,
                              REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &volatile_key, nullptr),
            ERROR_SUCCESS);
  ::RegCloseKey(volatile_key);

  const auto written = write_registry_entries(
      windows_scheme_registration("ostrel-volatile", "com.ostrel.app", R"(C:\o\ostrel.exe)"));
  ASSERT_FALSE(written.has_value());
  // The error names the full key that failed, prefixed with HKEY_CURRENT_USER, followed by the
  // system text for the code.
  EXPECT_EQ(written.error(), R"(HKEY_CURRENT_USER\Software\Classes\ostrel-volatile\DefaultIcon: )" +
                                 base::win32::system_error_text(ERROR_CHILD_MUST_BE_VOLATILE));
  // The two values written before the failure remain in place.
  EXPECT_EQ(read_value(R"(Software\Classes\ostrel-volatile)", ""),
            (Value{REG_SZ, "URL:com.ostrel.app protocol"}));
  EXPECT_EQ(read_value(R"(Software\Classes\ostrel-volatile)", "URL Protocol"), (Value{REG_SZ, ""}));
  // Nothing after the failed entry was attempted, so the shell subkey was never created.
  EXPECT_FALSE(key_exists(R"(Software\Classes\ostrel-volatile\shell)"));
}

TEST(SchemeRegistration, KeysAreOpenedForReadingAndWriting) {
  // The literal and the flag combination must agree, which pins the access mask from both sides.
  EXPECT_EQ(REGISTRATION_KEY_ACCESS, 0x2001Fu);
  EXPECT_EQ(REGISTRATION_KEY_ACCESS, static_cast<unsigned long>(KEY_READ | KEY_WRITE));
}

}  // namespace
}  // namespace ostrel::components::deep_link
