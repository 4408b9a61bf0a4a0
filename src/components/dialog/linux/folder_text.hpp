#pragma once

#include <string>

namespace ostrel::components::dialog {

// A file name is bytes, the page gets text: each byte that is not part of valid UTF-8 becomes
// U+FFFD.
std::string folder_text(const char* filename);

}  // namespace ostrel::components::dialog
