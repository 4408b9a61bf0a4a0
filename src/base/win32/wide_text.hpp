#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ostrel::base::win32 {

// The one place where the program's UTF-8 texts meet Windows' UTF-16: arguments, paths,
// environment variables, registry values and system messages all pass through here.
// Conversion never fails: each malformed UTF-8 sequence (cut as the Encoding Standard's
// decoder cuts it) and each unpaired surrogate becomes U+FFFD.
std::wstring to_wide(std::string_view utf8);
std::string to_utf8(std::wstring_view utf16);

std::filesystem::path path_from_utf8(std::string_view utf8);
std::string path_to_utf8(const std::filesystem::path& path);

}  // namespace ostrel::base::win32
