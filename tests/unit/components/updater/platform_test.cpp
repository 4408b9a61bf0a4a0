/*
 * Tests platform_entry_keys, which lists the release feed keys to look up, most specific first:
 * target-arch-kind, then target-arch, with the first left out for an Unknown kind.
 * installer_kind_name gives each kind's feed name.
 */
#include "components/updater/platform.hpp"

#include <gtest/gtest.h>

namespace ostrel::components::updater {
namespace {

// Holds only on a Linux x86_64 build whose own installer kind is AppImage.
TEST(PlatformEntryKeys, ThisBuildAsksForTheLinuxAppImageEntryThenTheLinuxOne) {
  EXPECT_EQ(platform_entry_keys(this_platform()),
            (std::vector<std::string>{"linux-x86_64-appimage", "linux-x86_64"}));
}

TEST(PlatformEntryKeys, TheWindowsProgramAsksForTheNsisEntryThenTheWindowsOne) {
  EXPECT_EQ(platform_entry_keys({"windows", "x86_64", InstallerKind::Nsis}),
            (std::vector<std::string>{"windows-x86_64-nsis", "windows-x86_64"}));
}

TEST(PlatformEntryKeys, AnUnknownInstallerKindLeavesOnlyTargetAndArch) {
  EXPECT_EQ(platform_entry_keys({"windows", "x86_64", InstallerKind::Unknown}),
            (std::vector<std::string>{"windows-x86_64"}));
}

TEST(PlatformEntryKeys, InstallerKindsHaveTheirFeedNames) {
  EXPECT_EQ(installer_kind_name(InstallerKind::Nsis), "nsis");
  EXPECT_EQ(installer_kind_name(InstallerKind::Msi), "msi");
  EXPECT_EQ(installer_kind_name(InstallerKind::Deb), "deb");
  EXPECT_EQ(installer_kind_name(InstallerKind::Rpm), "rpm");
  EXPECT_EQ(installer_kind_name(InstallerKind::AppImage), "appimage");
  EXPECT_EQ(installer_kind_name(InstallerKind::Unknown), "unknown");
}

}  // namespace
}  // namespace ostrel::components::updater
