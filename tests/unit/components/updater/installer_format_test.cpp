/*
 * Tests detect_installer_format, which names an installer kind from the first bytes of a download,
 * or none when no signature fits.
 */
#include "components/updater/installer_format.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::components::updater {
namespace {

std::optional<InstallerFormat> detect(const std::string& bytes) {
  const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
  return detect_installer_format(data);
}

TEST(InstallerFormat, TellsInstallersByTheirFirstBytes) {
  using namespace std::string_literals;
  EXPECT_EQ(detect("PK\x03\x04rest"s), InstallerFormat::Zip);
  EXPECT_EQ(detect("PK\x05\x06"s), InstallerFormat::Zip);
  EXPECT_EQ(detect("PK\x07\x08"s), InstallerFormat::Zip);
  // A ZIP signature after the first bytes also counts, but only this one: the same spot holding
  // PK\x05\x06 is refused below.
  EXPECT_EQ(detect("PK00PK\x03\x04"s), InstallerFormat::Zip);
  EXPECT_EQ(detect("MZ\x90\x00"s), InstallerFormat::Executable);
  EXPECT_EQ(detect("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00"s), InstallerFormat::Msi);
  EXPECT_EQ(detect("\x7F"
                   "ELF\x02\x01"s),
            InstallerFormat::Elf);
}

TEST(InstallerFormat, AnythingElseIsNoInstaller) {
  using namespace std::string_literals;
  for (const std::string& bytes :
       {""s, "M"s, "PK"s, "PK\x01\x02"s, "PK00PK\x05\x06"s, "\xD0\xCF\x11\xE0"s,
        "\x7F"
        "EL"s,
        "<html>"s, "#!/bin/sh\n"s}) {
    EXPECT_EQ(detect(bytes), std::nullopt) << bytes;
  }
}

}  // namespace
}  // namespace ostrel::components::updater
