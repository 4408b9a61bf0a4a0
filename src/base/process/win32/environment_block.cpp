/*
 * Lays added UTF-8 variables over an inherited environment block. Each inherited entry is copied
 * unless an added name matches it without regard to case. Every added pair is then appended in the
 * given order, and the block is closed with its final NUL.
 */
#include "base/process/win32/environment_block.hpp"

#include <windows.h>

#include <string_view>

#include "base/win32/wide_text.hpp"

namespace ostrel::base::win32 {
namespace {

// The name of "name=value"; a leading '=' belongs to the name.
std::wstring_view variable_name(std::wstring_view entry) {
  // Searching from index 1 keeps a leading '=' in the name, so "=C:=C:\work" is named "=C:". An
  // entry with no '=' is all name.
  return entry.substr(0, entry.find(L'=', 1));
}

bool same_name(std::wstring_view left, std::wstring_view right) {
  return ::CompareStringOrdinal(left.data(), static_cast<int>(left.size()), right.data(),
                                static_cast<int>(right.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::wstring environment_block(const wchar_t* inherited,
                               const std::vector<std::pair<std::string, std::string>>& added) {
  std::vector<std::pair<std::wstring, std::wstring>> wide_added;
  for (const auto& [name, value] : added) wide_added.emplace_back(to_wide(name), to_wide(value));

  std::wstring block;
  // A null block is read as empty. The loop stops at the empty entry that ends the block.
  for (const wchar_t* entry = inherited; entry != nullptr && *entry != L'\0';
       entry += std::wstring_view(entry).size() + 1) {
    const std::wstring_view text(entry);
    bool replaced = false;
    for (const auto& variable : wide_added) {
      replaced = replaced || same_name(variable_name(text), variable.first);
    }
    if (replaced) continue;
    block += text;
    block += L'\0';
  }
  for (const auto& [name, value] : wide_added) {
    block += name + L"=" + value;
    block += L'\0';
  }
  // An empty block still needs its two NULs.
  if (block.empty()) block += L'\0';
  block += L'\0';
  return block;
}

}  // namespace ostrel::base::win32
