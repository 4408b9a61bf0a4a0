/*
 * Builds the UTF-16 command line for CreateProcessW: the quoted program path, then each UTF-8
 * argument converted with to_wide and escaped by quote_argument.
 */
#include "base/process/win32/command_line.hpp"

#include "base/win32/wide_text.hpp"

namespace ostrel::base::win32 {
namespace {

constexpr std::wstring_view NEEDS_QUOTES = L" \t\n\v\"";

}  // namespace

std::wstring quote_argument(std::wstring_view argument) {
  if (!argument.empty() && argument.find_first_of(NEEDS_QUOTES) == std::wstring_view::npos) {
    return std::wstring(argument);
  }
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are escaped only where a quote follows them. Before an inner quote they are
    // doubled plus one, so a\"b becomes "a\\\"b"; anywhere else they stay as they are.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  quoted += L'"';
  return quoted;
}

std::wstring child_command_line(const std::filesystem::path& program,
                                const std::vector<std::string>& arguments) {
  std::wstring line = L"\"" + program.native() + L"\"";
  for (const auto& argument : arguments) {
    line += L' ';
    line += quote_argument(to_wide(argument));
  }
  return line;
}

}  // namespace ostrel::base::win32
