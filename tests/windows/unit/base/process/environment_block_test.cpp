/*
 * Checks how environment_block merges added UTF-8 variables into an inherited block terminated by
 * two NULs.
 */
#include "base/process/win32/environment_block.hpp"

#include <gtest/gtest.h>

namespace ostrel::base::win32 {
namespace {

using namespace std::string_literals;

TEST(EnvironmentBlock, LaysTheAddedVariablesOverTheInheritedOnes) {
  const std::wstring inherited = L"=C:=C:\\dir\0Path=C:\\bin\0Keep=1\0\0"s;
  const std::wstring block =
      environment_block(inherited.c_str(), {{"PATH", "D:\\tools"}, {"New", "ü😀"}});
  // Path is dropped because PATH replaces it regardless of case. Kept entries stay first in their
  // order, added ones follow in the given order, and the emoji becomes a surrogate pair.
  EXPECT_EQ(block, L"=C:=C:\\dir\0Keep=1\0PATH=D:\\tools\0New=\u00FC\xD83D\xDE00\0\0"s);
}

TEST(EnvironmentBlock, NothingAddedKeepsTheBlock) {
  const std::wstring inherited = L"A=1\0B=\0\0"s;
  EXPECT_EQ(environment_block(inherited.c_str(), {}), inherited);
}

TEST(EnvironmentBlock, AnEmptyBlockStillEndsWithTwoNuls) {
  const std::wstring empty = L"\0\0"s;
  EXPECT_EQ(environment_block(empty.c_str(), {}), L"\0\0"s);
  // An empty value still writes the name followed by =.
  EXPECT_EQ(environment_block(empty.c_str(), {{"A", ""}}), L"A=\0\0"s);
}

}  // namespace
}  // namespace ostrel::base::win32
