/*
 * Takes this process's command line from the system, splits it with CommandLineToArgvW and
 * converts each argument to UTF-8. The array is freed through LocalFree when the unique_ptr goes.
 */
#include "base/win32/command_line.hpp"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <memory>

#include "base/win32/wide_text.hpp"

namespace ostrel::base::win32 {
namespace {

struct LocalFree {
  void operator()(wchar_t** arguments) const { ::LocalFree(arguments); }
};

}  // namespace

std::vector<std::string> command_line_arguments() {
  int count = 0;
  const std::unique_ptr<wchar_t*, LocalFree> arguments(
      ::CommandLineToArgvW(::GetCommandLineW(), &count));
  std::vector<std::string> out;
  // If splitting fails, the result is an empty list.
  if (!arguments) return out;
  for (int index = 0; index < count; ++index) out.push_back(to_utf8(arguments.get()[index]));
  return out;
}

}  // namespace ostrel::base::win32
