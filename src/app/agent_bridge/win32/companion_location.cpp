/*
 * Adds the Windows suffix before the sidecar search, and reads the profile variable into a buffer
 * that grows until the whole value fits.
 */
#include "app/agent_bridge/win32/companion_location.hpp"

#include <windows.h>

#include <string>

#include "app/agent_bridge/sidecar.hpp"

namespace ostrel::app::win32 {

std::optional<std::filesystem::path> find_companion(
    const std::optional<std::filesystem::path>& folder, std::string_view name) {
  return find_sidecar(folder, std::string(name) + std::string(PROGRAM_SUFFIX));
}

std::optional<std::filesystem::path> companion_working_directory() {
  const std::wstring name(WORKING_DIRECTORY_VARIABLE);
  std::wstring value(MAX_PATH, L'\0');
  while (true) {
    ::SetLastError(ERROR_SUCCESS);
    const DWORD length =
        ::GetEnvironmentVariableW(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    // Zero means unset only when the last error says so; a variable that is set but empty gives an
    // empty path.
    if (length == 0) {
      if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::filesystem::path();
    }
    // Too small a buffer: the length returned is the size needed.
    if (length < value.size()) {
      value.resize(length);
      return std::filesystem::path(value);
    }
    // The size returned on a short buffer counts the terminator, so the next read fits.
    value.resize(length);
  }
}

}  // namespace ostrel::app::win32
