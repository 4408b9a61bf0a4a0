/*
 * Checks argument quoting, and that a child command line built from a program path and UTF-8
 * arguments parses back unchanged under CommandLineToArgvW.
 */
#include "base/process/win32/command_line.hpp"

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "base/win32/wide_text.hpp"

namespace ostrel::base::win32 {
namespace {

std::vector<std::wstring> parsed_by_the_system(const std::wstring& line) {
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(line.c_str(), &count);
  // The array is copied before LocalFree releases it.
  std::vector<std::wstring> out(arguments, arguments + count);
  ::LocalFree(arguments);
  return out;
}

TEST(QuoteArgument, QuotesOnlyWhatNeedsIt) {
  const std::vector<std::pair<std::wstring, std::wstring>> table = {
      {L"plain", L"plain"},
      {L"", L"\"\""},
      {L"a b", L"\"a b\""},
      {L"back\\slash", L"back\\slash"},
      {L"trail\\ ", L"\"trail\\ \""},
      {L"trail space\\", L"\"trail space\\\\\""},
      {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
      {L"a\\\"b", L"\"a\\\\\\\"b\""},
  };
  for (const auto& [argument, quoted] : table) EXPECT_EQ(quote_argument(argument), quoted);
}

TEST(ChildCommandLine, TheSystemParsesEachArgumentBackUnchanged) {
  // Includes cases the quoting must escape, such as a lone quote, double backslashes, a tab and a
  // newline.
  const std::vector<std::string> arguments = {
      "a b",       "",         "ü日本", "😀",     R"(say "hi")", R"(trail\)", R"(\\server\share\)",
      "tab\there", R"(a\\"b)", R"(")",  R"(\\)", "new\nline"};
  const std::filesystem::path program = path_from_utf8(R"(C:\Program Files\Zoë\probe.exe)");
  const auto parsed = parsed_by_the_system(child_command_line(program, arguments));
  ASSERT_EQ(parsed.size(), arguments.size() + 1);
  // The program comes back as the first argument with its spaces and non-ASCII letters intact.
  EXPECT_EQ(parsed[0], program.native());
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    EXPECT_EQ(to_utf8(parsed[index + 1]), arguments[index]) << index;
  }
}

}  // namespace
}  // namespace ostrel::base::win32
