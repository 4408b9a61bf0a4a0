/*
 * Tests the commands that run a downloaded installer with an install mode and the arguments to
 * relaunch with. For NSIS the mode picks the leading flags and the arguments follow /ARGS. For
 * MSI, msiexec installs the package and gets the arguments through the LAUNCHAPPARGS property.
 */
#include "components/updater/installer_command_line.hpp"

#include <gtest/gtest.h>

namespace ostrel::components::updater {
namespace {

const std::string INSTALLER = "C:\\Temp\\Ostrel-0.1.2-updater-a1b2c3\\setup.exe";

TEST(NsisCommand, WithoutArgumentsTheParametersEndWithArgs) {
  const auto command = nsis_command(INSTALLER, InstallMode::Passive, {});
  EXPECT_EQ(command.program, INSTALLER);
  EXPECT_EQ(command.parameters, "/P /UPDATE /R /ARGS");
}

TEST(NsisCommand, ADeepLinkArgumentIsQuotedAndAPlainOneIsNot) {
  EXPECT_EQ(nsis_command(INSTALLER, InstallMode::Passive, {"ostrel://open?x=1"}).parameters,
            "/P /UPDATE /R /ARGS \"ostrel://open?x=1\"");
  EXPECT_EQ(nsis_command(INSTALLER, InstallMode::Passive, {"--minimized", ""}).parameters,
            "/P /UPDATE /R /ARGS --minimized \"\"");
}

TEST(NsisCommand, InstallModesChooseTheirFlags) {
  EXPECT_EQ(nsis_command(INSTALLER, InstallMode::Quiet, {"a"}).parameters, "/S /UPDATE /R /ARGS a");
  // BasicUi drops both the mode flag and /R, leaving only /UPDATE.
  EXPECT_EQ(nsis_command(INSTALLER, InstallMode::BasicUi, {"a"}).parameters, "/UPDATE /ARGS a");
}

// Space, tab, slash and the empty text trigger quoting; a quote alone does not. Inside quotes each
// quote gets a backslash, and backslashes just before a quote or the closing quote are doubled. So
// the two backslashes before the quote in back\\"slash become five, and a trailing backslash
// becomes two. Backslashes elsewhere stay single.
TEST(QuoteInstallerArgument, QuotesAndEscapesAsWindowsProgramsReadTheirArguments) {
  const struct {
    const char* argument;
    const char* quoted;
  } cases[] = {
      {"plain", "plain"},
      {"C:\\path\\file", "C:\\path\\file"},
      {"say\"hi", "say\"hi"},
      {"", "\"\""},
      {"two words", "\"two words\""},
      {"tab\there", "\"tab\there\""},
      {"a/b", "\"a/b\""},
      {"a \"quoted\" word", "\"a \\\"quoted\\\" word\""},
      {"C:\\my dir\\", "\"C:\\my dir\\\\\""},
      {"back\\\\\"slash /", "\"back\\\\\\\\\\\"slash /\""},
      {"mid\\dle /", "\"mid\\dle /\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(quote_installer_argument(c.argument), c.quoted) << c.argument;
}

TEST(MsiCommand, RunsMsiexecWithTheModeAndTheRelaunchProperties) {
  const auto command = msi_command("C:\\Users\\Jo Doe\\Temp\\Ostrel-0.1.2-installerq1w2e3.msi",
                                   InstallMode::Passive, {"ostrel://x", "-v"}, "C:\\Windows");
  EXPECT_EQ(command.program, "C:\\Windows\\System32\\msiexec.exe");
  EXPECT_EQ(command.parameters,
            "/i \"C:\\Users\\Jo Doe\\Temp\\Ostrel-0.1.2-installerq1w2e3.msi\" /passive "
            "/promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"\"\"ostrel://x\"\" -v\"");
}

TEST(MsiCommand, WithoutSystemRootMsiexecIsFoundOnThePath) {
  // Without a system root the bare msiexec.exe name is used; p.msi needs no quotes, and no
  // arguments leave an empty property.
  const auto quiet = msi_command("p.msi", InstallMode::Quiet, {}, std::nullopt);
  EXPECT_EQ(quiet.program, "msiexec.exe");
  EXPECT_EQ(quiet.parameters,
            "/i p.msi /quiet /promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"\"");
  EXPECT_EQ(msi_command("p.msi", InstallMode::BasicUi, {}, std::nullopt).parameters,
            "/i p.msi /qb+ /promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"\"");
}

}  // namespace
}  // namespace ostrel::components::updater
