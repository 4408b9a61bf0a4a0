#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::base::win32 {

// One argument as the C run time's and CommandLineToArgvW's parsers read it back unchanged:
// quoted when empty or holding white space or a quote, inner quotes escaped and the
// backslashes before them, or before the closing quote, doubled.
std::wstring quote_argument(std::wstring_view argument);

// The command line CreateProcessW gets: the program between quotes (a path holds no quote),
// then each argument quoted as above. Texts are UTF-8.
std::wstring child_command_line(const std::filesystem::path& program,
                                const std::vector<std::string>& arguments);

}  // namespace ostrel::base::win32
