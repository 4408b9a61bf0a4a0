/*
 * Starts a Windows installer through the shell and ends the process at once when the shell reports
 * success; otherwise it turns the shell's return code into a sentence for the caller. The program
 * and parameters are converted to wide text and passed to ShellExecuteW with the open verb, inside
 * a COM apartment that lives only for that call.
 */
#include "components/updater/installer_start.hpp"

#include <fmt/format.h>
#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/win32/wide_text.hpp"

namespace ostrel::components::updater {
namespace {

constexpr wchar_t OPEN_VERB[] = L"open";
// ShellExecuteW reports success with a value above this.
constexpr std::intptr_t LAST_SHELL_ERROR = 32;

constexpr std::string_view OUT_OF_RESOURCES = "the system is out of memory or resources";
constexpr std::string_view INSTALLER_NOT_FOUND = "the installer was not found";
constexpr std::string_view FOLDER_NOT_FOUND = "the installer's folder was not found";
constexpr std::string_view NOT_A_PROGRAM = "the installer is not a valid program";
constexpr std::string_view ACCESS_DENIED = "access to the installer was denied";
constexpr std::string_view OUT_OF_MEMORY = "there was not enough memory to start the installer";
constexpr std::string_view SHARING_VIOLATION = "the installer is in use by another program";
constexpr std::string_view ASSOCIATION_INCOMPLETE =
    "the association of the installer's file type is incomplete";
constexpr std::string_view DDE_FAILED = "the shell's DDE conversation failed";
constexpr std::string_view NO_ASSOCIATED_APPLICATION =
    "no application is associated with the installer";
constexpr std::string_view LIBRARY_NOT_FOUND = "a library the installer needs was not found";
constexpr std::string_view SHELL_FAILED = "the shell could not start the installer (code {})";

// Maps a code ShellExecuteW returns at or below LAST_SHELL_ERROR to text; the three DDE codes
// share one sentence, and any code without a case is shown by number through SHELL_FAILED.
std::string reason(std::intptr_t code) {
  switch (code) {
    // The shell returns zero, rather than one of the listed codes, when it runs out of memory or
    // resources.
    case 0:
      return std::string(OUT_OF_RESOURCES);
    case ERROR_FILE_NOT_FOUND:
      return std::string(INSTALLER_NOT_FOUND);
    case ERROR_PATH_NOT_FOUND:
      return std::string(FOLDER_NOT_FOUND);
    case ERROR_BAD_FORMAT:
      return std::string(NOT_A_PROGRAM);
    case SE_ERR_ACCESSDENIED:
      return std::string(ACCESS_DENIED);
    case SE_ERR_OOM:
      return std::string(OUT_OF_MEMORY);
    case SE_ERR_SHARE:
      return std::string(SHARING_VIOLATION);
    case SE_ERR_ASSOCINCOMPLETE:
      return std::string(ASSOCIATION_INCOMPLETE);
    case SE_ERR_DDETIMEOUT:
    case SE_ERR_DDEFAIL:
    case SE_ERR_DDEBUSY:
      return std::string(DDE_FAILED);
    case SE_ERR_NOASSOC:
      return std::string(NO_ASSOCIATED_APPLICATION);
    case SE_ERR_DLLNOTFOUND:
      return std::string(LIBRARY_NOT_FOUND);
    default:
      return fmt::format(SHELL_FAILED, code);
  }
}

// The shell may hand the start to COM components, which want an apartment on this thread.
class ComApartment {
 public:
  // Keeps whether CoInitializeEx succeeded, so the destructor balances only a call that took
  // effect; S_FALSE, for an apartment the thread already had, counts as success and is balanced
  // too, while a failed call is not undone.
  ComApartment()
      : initialised_(SUCCEEDED(
            ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
  ~ComApartment() {
    if (initialised_) ::CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool initialised_;
};

}  // namespace

std::string start_installer(const InstallerCommand& command) {
  std::intptr_t result = 0;
  {
    const ComApartment apartment;
    const std::wstring program = base::win32::to_wide(command.program);
    const std::wstring parameters = base::win32::to_wide(command.parameters);
    // ShellExecuteW returns a handle-typed value that only carries a status, so it is read as an
    // integer.
    result = reinterpret_cast<std::intptr_t>(
        ::ShellExecuteW(nullptr, OPEN_VERB, program.c_str(), parameters.c_str(), nullptr, SW_SHOW));
  }
  // The installer replaces this program's files, so the program ends at once; the update
  // task's caller has already stopped what must not outlive it.
  if (result > LAST_SHELL_ERROR) std::_Exit(EXIT_SUCCESS);
  // Reached only when the start failed, so the caller always gets a reason.
  return reason(result);
}

}  // namespace ostrel::components::updater
