/*
 * Checks how desktop-entry text is produced: quoting of the executable for the Exec key, the full
 * scheme-handler entry, and the desktop file and MIME type names. Rejection of text that is not
 * UTF-8 or holds control characters is covered as well.
 */
#include "components/deep_link/desktop_entry.hpp"

#include <gtest/gtest.h>

namespace ostrel::components::deep_link {
namespace {

struct ExecCase {
  std::string name;
  std::string argument;
  std::string written;
};

class DesktopExecArgument : public ::testing::TestWithParam<ExecCase> {};

// Arguments made only of plain path characters or non-ASCII UTF-8 stay unquoted. Anything else,
// including an empty string, is quoted. '%' is doubled whether quoted or not. Inside quotes, '"',
// '$', '`' and '\' get a backslash, and then every backslash is doubled for the entry's string
// escaping: a"b is written a\\"b, and a\b is written a\\\\b. Newline and tab are written as \n and
// \t.
TEST_P(DesktopExecArgument, QuotesOnlyWhenItMustAndEscapesForBothLayers) {
  const auto written = desktop_exec_argument(GetParam().argument);
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(*written, GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopExecArgument,
    ::testing::Values(ExecCase{"plain", "/opt/ostrel/ostrel", "/opt/ostrel/ostrel"},
                      ExecCase{"dots_and_dashes", "/home/a.b/x-y_z+1/ostrel",
                               "/home/a.b/x-y_z+1/ostrel"},
                      ExecCase{"space", "/opt/My Apps/ostrel", "\"/opt/My Apps/ostrel\""},
                      ExecCase{"percent_unquoted", "/opt/100%/ostrel", "/opt/100%%/ostrel"},
                      ExecCase{"percent_quoted", "/opt/100 %/ostrel", "\"/opt/100 %%/ostrel\""},
                      ExecCase{"double_quote", "/opt/a\"b", "\"/opt/a\\\\\"b\""},
                      ExecCase{"dollar", "/opt/$HOME", "\"/opt/\\\\$HOME\""},
                      ExecCase{"backtick", "/opt/`id`", "\"/opt/\\\\`id\\\\`\""},
                      ExecCase{"backslash", "/opt/a\\b", "\"/opt/a\\\\\\\\b\""},
                      ExecCase{"single_quote", "/opt/it's", "\"/opt/it's\""},
                      ExecCase{"semicolon", "/opt/a;b", "\"/opt/a;b\""},
                      ExecCase{"tilde", "~/ostrel", "\"~/ostrel\""},
                      ExecCase{"newline", "/opt/a\nb", "\"/opt/a\\nb\""},
                      ExecCase{"tab", "/opt/a\tb", "\"/opt/a\\tb\""},
                      ExecCase{"non_ascii", "/opt/Ünïcødé/ostrel", "/opt/Ünïcødé/ostrel"},
                      ExecCase{"empty", "", "\"\""}),
    [](const auto& param_info) { return param_info.param.name; });

TEST(DesktopExecArgument, RefusesTextADesktopEntryCannotCarry) {
  EXPECT_FALSE(desktop_exec_argument("/opt/\xFF/ostrel"));
  // The literal is split so that the 'b' is not read as part of the \x01 hex escape.
  EXPECT_FALSE(
      desktop_exec_argument("/opt/a\x01"
                            "b"));
  EXPECT_FALSE(desktop_exec_argument("/opt/a\x7F"));
}

// Exec uses the quoted path followed by %u, and MimeType lists each scheme's handler type, each
// ending in ';'.
TEST(SchemeHandlerEntry, StartsTheExecutableWithTheUrlForEveryScheme) {
  const auto entry =
      scheme_handler_entry("Ostrel", "/opt/My Apps/ostrel", {"ostrel", "ostrel-dev"});
  ASSERT_TRUE(entry) << entry.error();
  EXPECT_EQ(*entry,
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Ostrel\n"
            "Exec=\"/opt/My Apps/ostrel\" %u\n"
            "NoDisplay=true\n"
            "MimeType=x-scheme-handler/ostrel;x-scheme-handler/ostrel-dev;\n");
}

// "\xC3" is a truncated UTF-8 sequence, so the whole entry fails.
TEST(SchemeHandlerEntry, FailsForAnExecutablePathThatIsNotUtf8) {
  EXPECT_FALSE(scheme_handler_entry("Ostrel", "/opt/\xC3/ostrel", {"ostrel"}));
}

TEST(DesktopEntryNames, FollowTheIdentifierAndTheScheme) {
  EXPECT_EQ(desktop_file_id("com.ostrel.app"), "com.ostrel.app.desktop");
  EXPECT_EQ(scheme_mime_type("ostrel"), "x-scheme-handler/ostrel");
}

}  // namespace
}  // namespace ostrel::components::deep_link
