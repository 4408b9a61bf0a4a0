/*
 * Derives the guard's Windows object names from the application identifier by appending a fixed
 * suffix to its wide form.
 */
#include "components/single_instance/win32/handover_objects.hpp"

#include "base/win32/wide_text.hpp"

namespace ostrel::components::single_instance {
namespace {

constexpr std::wstring_view MUTEX_SUFFIX = L"-sim";
constexpr std::wstring_view WINDOW_CLASS_SUFFIX = L"-sic";
constexpr std::wstring_view WINDOW_NAME_SUFFIX = L"-siw";

}  // namespace

// For identifier "app" this gives L"app-sim", L"app-sic" and L"app-siw".
HandoverObjects handover_objects(std::string_view identifier) {
  const std::wstring name = base::win32::to_wide(identifier);
  return {.mutex = name + std::wstring(MUTEX_SUFFIX),
          .window_class = name + std::wstring(WINDOW_CLASS_SUFFIX),
          .window_name = name + std::wstring(WINDOW_NAME_SUFFIX)};
}

}  // namespace ostrel::components::single_instance
