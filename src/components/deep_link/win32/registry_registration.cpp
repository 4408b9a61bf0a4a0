/*
 * Writes the Windows scheme registration into the current user's registry. register_scheme finds
 * the running executable, builds the entries with windows_scheme_registration and hands them to
 * write_registry_entries. write_entry creates or opens each entry's key and sets one REG_SZ value,
 * and UniqueKey closes the key when write_entry returns, whether it succeeded or failed.
 */
#include "components/deep_link/win32/registry_registration.hpp"

#include <fmt/format.h>
#include <windows.h>

#include "base/paths/win32/known_folders.hpp"
#include "base/win32/system_error.hpp"
#include "base/win32/wide_text.hpp"

namespace ostrel::components::deep_link {
namespace {

// The header holds this mask as a plain number without including windows.h; this check stops the
// build if the two ever differ.
static_assert(REGISTRATION_KEY_ACCESS == (KEY_READ | KEY_WRITE));

constexpr std::string_view KEY_FAILED = R"(HKEY_CURRENT_USER\{}: {})";
constexpr std::string_view VALUE_FAILED = R"(HKEY_CURRENT_USER\{} value "{}": {})";
constexpr std::string_view NO_EXECUTABLE = "the path of the running executable is unknown";

// Owns one open registry key: out() lets the create call fill in the handle, and the destructor
// closes it when set. Copying is deleted so that no key is closed twice.
class UniqueKey {
 public:
  UniqueKey() = default;
  ~UniqueKey() {
    if (key_ != nullptr) ::RegCloseKey(key_);
  }
  UniqueKey(const UniqueKey&) = delete;
  UniqueKey& operator=(const UniqueKey&) = delete;
  HKEY* out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

tl::expected<void, std::string> write_entry(const RegistryEntry& entry) {
  UniqueKey key;
  const LSTATUS created = ::RegCreateKeyExW(
      HKEY_CURRENT_USER, base::win32::to_wide(entry.key).c_str(), 0, nullptr,
      REG_OPTION_NON_VOLATILE, REGISTRATION_KEY_ACCESS, nullptr, key.out(), nullptr);
  if (created != ERROR_SUCCESS) {
    return tl::unexpected(
        fmt::format(KEY_FAILED, entry.key, base::win32::system_error_text(created)));
  }
  const std::wstring name = base::win32::to_wide(entry.value_name);
  const std::wstring data = base::win32::to_wide(entry.data);
  // REG_SZ data is counted in bytes and carries its terminating NUL.
  const auto size = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
  // An empty value name is passed as null, which sets the key's default value.
  const LSTATUS set = ::RegSetValueExW(key.get(), name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(data.c_str()), size);
  if (set != ERROR_SUCCESS) {
    return tl::unexpected(fmt::format(VALUE_FAILED, entry.key, entry.value_name,
                                      base::win32::system_error_text(set)));
  }
  return {};
}

}  // namespace

tl::expected<void, std::string> write_registry_entries(const std::vector<RegistryEntry>& entries) {
  for (const auto& entry : entries) {
    // Entries written before a failing one stay in the registry.
    if (auto written = write_entry(entry); !written) return written;
  }
  return {};
}

tl::expected<void, std::string> register_scheme(std::string_view scheme,
                                                std::string_view identifier) {
  const auto executable = base::win32::executable_path();
  if (!executable) return tl::unexpected(std::string(NO_EXECUTABLE));
  return write_registry_entries(
      windows_scheme_registration(scheme, identifier, base::win32::path_to_utf8(*executable)));
}

}  // namespace ostrel::components::deep_link
