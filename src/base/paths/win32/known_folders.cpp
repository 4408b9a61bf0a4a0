/*
 * Finds Windows paths: the running executable through GetModuleFileNameW, with a buffer that grows
 * until the name fits, and the roaming and local application-data folders through the shell's
 * known-folder lookup, whose returned string is freed by a unique_ptr with a CoTaskMemFree
 * deleter.
 */
#include "base/paths/win32/known_folders.hpp"

#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include <memory>
#include <string>

namespace ostrel::base::win32 {
namespace {

struct CoTaskMemFree {
  void operator()(wchar_t* text) const { ::CoTaskMemFree(text); }
};

std::optional<std::filesystem::path> known_folder(const KNOWNFOLDERID& id) {
  wchar_t* path = nullptr;
  const HRESULT result = ::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
  // Taken into ownership before the result is checked, so the string is freed on the failure path
  // too.
  const std::unique_ptr<wchar_t, CoTaskMemFree> owned(path);
  if (FAILED(result) || path == nullptr) return std::nullopt;
  return std::filesystem::path(path);
}

}  // namespace

std::optional<std::filesystem::path> executable_path() {
  std::wstring buffer(MAX_PATH, L'\0');
  while (true) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::nullopt;
    // A full buffer means the path may have been cut short.
    if (length < buffer.size()) {
      buffer.resize(length);
      return std::filesystem::path(buffer);
    }
    // Doubles from MAX_PATH (260): 520, then 1040 and so on, until the reported length is below
    // the buffer size.
    buffer.resize(buffer.size() * 2);
  }
}

std::optional<std::filesystem::path> roaming_app_data() {
  return known_folder(FOLDERID_RoamingAppData);
}

std::optional<std::filesystem::path> local_app_data() {
  return known_folder(FOLDERID_LocalAppData);
}

}  // namespace ostrel::base::win32
