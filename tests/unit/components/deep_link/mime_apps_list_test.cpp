/*
 * Checks with_default_application, which returns the text of a mimeapps list with the given MIME
 * type set to the given desktop ID under [Default Applications]. Everything else in the text is
 * kept.
 */
#include "components/deep_link/mime_apps_list.hpp"

#include <gtest/gtest.h>

namespace ostrel::components::deep_link {
namespace {

constexpr std::string_view MIME = "x-scheme-handler/ostrel";
constexpr std::string_view ID = "com.ostrel.app.desktop";

struct Case {
  std::string name;
  std::string before;
  std::string after;
};

class WithDefaultApplication : public ::testing::TestWithParam<Case> {};

// An empty input becomes just the group. A missing group is appended after a blank line, and a
// missing final newline is added first. An existing group gets the key after its last entry,
// before its blank line. A matching key is replaced in place, and keys spaced around '=' and
// duplicates are merged into one line. Longer keys and commented lines are not matches, and an
// empty group gets the key right after its header.
TEST_P(WithDefaultApplication, SetsTheDefaultAndKeepsEverythingElse) {
  EXPECT_EQ(with_default_application(GetParam().before, MIME, ID), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WithDefaultApplication,
    ::testing::Values(
        Case{"no_file", "",
             "[Default Applications]\nx-scheme-handler/ostrel=com.ostrel.app.desktop\n"},
        Case{"other_groups_only", "[Added Associations]\ntext/plain=vim.desktop;\n",
             "[Added Associations]\ntext/plain=vim.desktop;\n\n"
             "[Default Applications]\nx-scheme-handler/ostrel=com.ostrel.app.desktop\n"},
        Case{"no_final_newline", "[Added Associations]\ntext/plain=vim.desktop;",
             "[Added Associations]\ntext/plain=vim.desktop;\n\n"
             "[Default Applications]\nx-scheme-handler/ostrel=com.ostrel.app.desktop\n"},
        Case{"added_to_the_group_before_the_next",
             "# mine\n[Default Applications]\ntext/html=firefox.desktop\n\n[Added Associations]\n"
             "x-scheme-handler/ostrel=old.desktop;\n",
             "# mine\n[Default Applications]\ntext/html=firefox.desktop\n"
             "x-scheme-handler/ostrel=com.ostrel.app.desktop\n\n[Added Associations]\n"
             "x-scheme-handler/ostrel=old.desktop;\n"},
        Case{"replaced_in_place",
             "[Default "
             "Applications]\nx-scheme-handler/ostrel=old.desktop;\ntext/html=firefox.desktop\n",
             "[Default Applications]\nx-scheme-handler/ostrel=com.ostrel.app.desktop\n"
             "text/html=firefox.desktop\n"},
        Case{"spaced_key_and_duplicates",
             "[Default Applications]\nx-scheme-handler/ostrel = a.desktop\n"
             "x-scheme-handler/ostrel=b.desktop\n",
             "[Default Applications]\nx-scheme-handler/ostrel=com.ostrel.app.desktop\n"},
        Case{"similar_keys_untouched",
             "[Default Applications]\nx-scheme-handler/ostrel-dev=dev.desktop\n"
             "#x-scheme-handler/ostrel=comment.desktop\n",
             "[Default Applications]\nx-scheme-handler/ostrel-dev=dev.desktop\n"
             "#x-scheme-handler/ostrel=comment.desktop\n"
             "x-scheme-handler/ostrel=com.ostrel.app.desktop\n"},
        Case{"empty_group",
             "[Default Applications]\n[Removed Associations]\ntext/plain=gedit.desktop;\n",
             "[Default Applications]\nx-scheme-handler/ostrel=com.ostrel.app.desktop\n"
             "[Removed Associations]\ntext/plain=gedit.desktop;\n"}),
    [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace ostrel::components::deep_link
