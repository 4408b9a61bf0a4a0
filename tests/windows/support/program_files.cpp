/*
 * Locates helper programs beside the running test executable, and creates temporary folders with
 * names that test path handling.
 */
#include "windows/support/program_files.hpp"

#include <windows.h>

#include <random>
#include <string>
#include <system_error>

#include "base/paths/win32/known_folders.hpp"
#include "base/win32/wide_text.hpp"

namespace ostrel::testing {

std::filesystem::path program_beside(std::string_view name) {
  return base::win32::executable_path()->parent_path() /
         base::win32::path_from_utf8(std::string(name) + ".exe");
}

ScratchFolder::ScratchFolder() {
  std::random_device random;
  // A random number makes a name clash unlikely. The space and non-ASCII letters exercise path
  // handling.
  path_ = std::filesystem::temp_directory_path() /
          base::win32::path_from_utf8("ostrel test ü日本 " + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  // Errors are ignored so that a folder which cannot be removed does not make the destructor
  // throw.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace ostrel::testing
