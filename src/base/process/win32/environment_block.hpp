#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ostrel::base::win32 {

// A CreateProcessW environment block (UTF-16, each "name=value" ended by a NUL, one more NUL
// at the end): the inherited block with `added` laid over it. Windows compares variable names
// without regard to letter case, so an added name replaces the inherited one in any case.
// Entries whose name begins with '=' (the per-drive working directories) are kept.
std::wstring environment_block(const wchar_t* inherited,
                               const std::vector<std::pair<std::string, std::string>>& added);

}  // namespace ostrel::base::win32
