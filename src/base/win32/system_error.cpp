/*
 * Asks FormatMessageW for the system text of an error code, converts it to UTF-8, trims trailing
 * white space, and formats it with the code; last_error_text supplies GetLastError's code.
 */
#include "base/win32/system_error.hpp"

#include <fmt/format.h>
#include <windows.h>

#include <memory>
#include <string_view>

#include "base/win32/wide_text.hpp"

namespace ostrel::base::win32 {
namespace {

constexpr std::string_view SYSTEM_ERROR = "{} (os error {})";
constexpr std::string_view UNKNOWN_ERROR = "Unknown error";
constexpr std::string_view TRAILING_WHITE_SPACE = " \t\r\n";

struct LocalFree {
  void operator()(wchar_t* text) const { ::LocalFree(text); }
};

std::string system_message(DWORD code) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its pointer in buffer, which is
  // why buffer's address is passed as the string. IGNORE_INSERTS leaves placeholders unexpanded.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // Taken before the length check so the buffer is freed on every return.
  const std::unique_ptr<wchar_t, LocalFree> owned(buffer);
  if (length == 0 || buffer == nullptr) return std::string(UNKNOWN_ERROR);
  std::string message = to_utf8(std::wstring_view(buffer, length));
  // An all-white-space message gives npos, and npos + 1 wraps to 0, so the whole string is erased.
  message.erase(message.find_last_not_of(TRAILING_WHITE_SPACE) + 1);
  return message;
}

}  // namespace

std::string system_error_text(unsigned long code) {
  return fmt::format(SYSTEM_ERROR, system_message(code), code);
}

std::string last_error_text() { return system_error_text(::GetLastError()); }

}  // namespace ostrel::base::win32
