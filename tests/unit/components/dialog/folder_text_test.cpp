/*
 * Checks that folder_text returns valid UTF-8 filenames unchanged and turns invalid bytes into
 * U+FFFD. In these cases each offending byte gives one replacement, including each of the three
 * bytes of an encoded surrogate.
 */
#include "components/dialog/linux/folder_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ostrel::components::dialog {
namespace {

TEST(FolderText, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  struct Case {
    std::string filename;
    std::string text;
  };
  const Case cases[] = {
      {"/home/user/work folder", "/home/user/work folder"},
      {"/srv/caf\u00e9 \u6587\U0001F600", "/srv/caf\u00e9 \u6587\U0001F600"},
      {"/home/user/caf\xe9", "/home/user/caf\uFFFD"},
      {"/srv/a\xff\xfe/b", "/srv/a\uFFFD\uFFFD/b"},
      // An encoded surrogate is not UTF-8 either.
      {"/srv/\xed\xa0\x80", "/srv/\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(folder_text(c.filename.c_str()), c.text) << c.filename;
}

}  // namespace
}  // namespace ostrel::components::dialog
