/*
 * Recognises an installer by its leading bytes, trying the zip signatures before the executable,
 * MSI and ELF ones; the first match decides.
 */
#include "components/updater/installer_format.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace ostrel::components::updater {
namespace {

using namespace std::string_view_literals;

constexpr std::array ZIP_MAGICS = {"PK\x03\x04"sv, "PK\x05\x06"sv, "PK\x07\x08"sv,
                                   "PK00PK\x03\x04"sv};
constexpr std::string_view EXECUTABLE_MAGIC = "MZ";
constexpr std::string_view MSI_MAGIC = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv;
// Split into two literals because a hex escape would otherwise also swallow the following E.
constexpr std::string_view ELF_MAGIC =
    "\x7F"
    "ELF";

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view magic) {
  // Input shorter than a signature never matches, so empty input yields no format; each signature
  // char is converted to uint8_t so bytes above 0x7F compare correctly where char is signed.
  return bytes.size() >= magic.size() &&
         std::equal(magic.begin(), magic.end(), bytes.begin(),
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

}  // namespace

std::optional<InstallerFormat> detect_installer_format(std::span<const std::uint8_t> bytes) {
  for (const auto magic : ZIP_MAGICS) {
    if (starts_with(bytes, magic)) return InstallerFormat::Zip;
  }
  if (starts_with(bytes, EXECUTABLE_MAGIC)) return InstallerFormat::Executable;
  if (starts_with(bytes, MSI_MAGIC)) return InstallerFormat::Msi;
  if (starts_with(bytes, ELF_MAGIC)) return InstallerFormat::Elf;
  return std::nullopt;
}

}  // namespace ostrel::components::updater
