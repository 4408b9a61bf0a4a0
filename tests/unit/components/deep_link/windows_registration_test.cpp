/*
 * Checks the registry values written to register a URL scheme on Windows, and when the
 * extended-length prefix is dropped from the executable path.
 */
#include "components/deep_link/windows_registration.hpp"

#include <gtest/gtest.h>

namespace ostrel::components::deep_link {
namespace {

// The scheme's class key gets a default value naming the identifier and an empty "URL Protocol"
// value. DefaultIcon points at the executable's icon 0, and the open command passes the URL as
// "%1" after the quoted path.
TEST(WindowsSchemeRegistration, WritesTheFourValuesInOrder) {
  EXPECT_EQ(windows_scheme_registration("ostrel", "com.ostrel.app",
                                        R"(C:\Users\Ada\AppData\Local\Ostrel\ostrel.exe)"),
            (std::vector<RegistryEntry>{
                {R"(Software\Classes\ostrel)", "", "URL:com.ostrel.app protocol"},
                {R"(Software\Classes\ostrel)", "URL Protocol", ""},
                {R"(Software\Classes\ostrel\DefaultIcon)", "",
                 R"(C:\Users\Ada\AppData\Local\Ostrel\ostrel.exe,0)"},
                {R"(Software\Classes\ostrel\shell\open\command)", "",
                 R"("C:\Users\Ada\AppData\Local\Ostrel\ostrel.exe" "%1")"},
            }));
}

// Both the icon and the command use the path with "\\?\" removed.
TEST(WindowsSchemeRegistration, UsesThePathWithoutItsExtendedLengthPrefix) {
  const auto entries = windows_scheme_registration("ostrel", "com.ostrel.app",
                                                   R"(\\?\C:\Program Files\Ostrel\o.exe)");
  EXPECT_EQ(entries[2].data, R"(C:\Program Files\Ostrel\o.exe,0)");
  EXPECT_EQ(entries[3].data, R"("C:\Program Files\Ostrel\o.exe" "%1")");
}

struct PathCase {
  std::string name;
  std::string executable;
  std::string written;
};

class RegistrationExecutablePath : public ::testing::TestWithParam<PathCase> {};

// "\\?\" is removed only before a drive path that needs no extended-length handling. Among the
// cases, UNC and volume paths, a 263-character remainder, "." or ".." parts, trailing dots or
// spaces, device names (with or without an extension), '?', '/' and empty components all keep the
// prefix. COM10 is not a device name, so its prefix is removed.
TEST_P(RegistrationExecutablePath, DropsThePrefixOnlyBeforeAnOrdinaryDrivePath) {
  EXPECT_EQ(registration_executable_path(GetParam().executable), GetParam().written);
}

// With "C:\" in front this gives a 263-character path, which keeps the prefix.
const std::string LONG_NAME(260, 'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistrationExecutablePath,
    ::testing::Values(
        PathCase{"plain", R"(C:\Ostrel\ostrel.exe)", R"(C:\Ostrel\ostrel.exe)"},
        PathCase{"prefixed", R"(\\?\D:\Apps\ostrel.exe)", R"(D:\Apps\ostrel.exe)"},
        PathCase{"unc_kept", R"(\\?\UNC\server\share\ostrel.exe)",
                 R"(\\?\UNC\server\share\ostrel.exe)"},
        PathCase{"too_long_kept", "\\\\?\\C:\\" + LONG_NAME, "\\\\?\\C:\\" + LONG_NAME},
        PathCase{"dot_dot_kept", R"(\\?\C:\a\..\ostrel.exe)", R"(\\?\C:\a\..\ostrel.exe)"},
        PathCase{"trailing_dot_kept", R"(\\?\C:\a.\ostrel.exe)", R"(\\?\C:\a.\ostrel.exe)"},
        PathCase{"trailing_space_kept", R"(\\?\C:\a \ostrel.exe)", R"(\\?\C:\a \ostrel.exe)"},
        PathCase{"device_name_kept", R"(\\?\C:\nul.txt\ostrel.exe)",
                 R"(\\?\C:\nul.txt\ostrel.exe)"},
        PathCase{"numbered_device_kept", R"(\\?\C:\COM1\ostrel.exe)", R"(\\?\C:\COM1\ostrel.exe)"},
        PathCase{"forbidden_character_kept", R"(\\?\C:\a?b\o.exe)", R"(\\?\C:\a?b\o.exe)"},
        PathCase{"forward_slash_kept", R"(\\?\C:\a/b\o.exe)", R"(\\?\C:\a/b\o.exe)"},
        PathCase{"empty_component_kept", R"(\\?\C:\a\\o.exe)", R"(\\?\C:\a\\o.exe)"},
        PathCase{"no_drive_kept", R"(\\?\Volume{1234}\o.exe)", R"(\\?\Volume{1234}\o.exe)"},
        PathCase{"com10_is_ordinary", R"(\\?\C:\COM10\o.exe)", R"(C:\COM10\o.exe)"}),
    [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace ostrel::components::deep_link
