/*
 * Produces the text of a desktop entry that hands URLs of the given schemes to an executable.
 * desktop_exec_argument builds the Exec argument in layers: it refuses text that is not UTF-8 or
 * holds a disallowed control character, quotes when needed, escapes inside the quotes, doubles
 * '%', and finally applies the string-value escapes. scheme_handler_entry fills the template with
 * that argument, the escaped name and the list of scheme types.
 */
#include "components/deep_link/desktop_entry.hpp"

#include <fmt/format.h>

#include "base/text/utf8.hpp"

namespace ostrel::components::deep_link {
namespace {

constexpr std::string_view RESERVED = " \t\n\"'\\><~|&;$*?#()`";
constexpr std::string_view ESCAPED_IN_QUOTES = "\"`$\\";
constexpr std::string_view NOT_UTF8 = "{} is not UTF-8 text";
constexpr std::string_view CONTROL_CHARACTER = "{} holds a control character";
constexpr std::string_view BAD_NAME =
    "the application name {} cannot be written into a desktop entry";

constexpr std::string_view ENTRY_TEMPLATE =
    "[Desktop Entry]\n"
    "Type=Application\n"
    "Name={}\n"
    "Exec={} %u\n"
    "NoDisplay=true\n"
    "MimeType={}\n";

bool is_control(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// The string-value escapes, applied after quoting as readers undo them before unquoting.
std::string escape_string_value(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

tl::expected<std::string, std::string> desktop_exec_argument(std::string_view argument) {
  if (!base::is_valid_utf8(argument)) return tl::unexpected(fmt::format(NOT_UTF8, argument));
  for (const char c : argument) {
    // Newline, tab and carriage return are allowed because escape_string_value writes them as \n,
    // \t and \r; any other byte below 0x20, and 0x7F, fails.
    if (is_control(c) && c != '\n' && c != '\t' && c != '\r') {
      return tl::unexpected(fmt::format(CONTROL_CHARACTER, argument));
    }
  }
  // An empty argument is quoted so it remains one argument, written as two quote marks; a carriage
  // return forces quoting even though it is not in RESERVED.
  const bool quote = argument.empty() || argument.find_first_of(RESERVED) != std::string::npos ||
                     argument.find('\r') != std::string::npos;
  std::string out;
  if (quote) out += '"';
  for (const char c : argument) {
    if (quote && ESCAPED_IN_QUOTES.find(c) != std::string_view::npos) out += '\\';
    out += c;
    // Doubled whether quoted or not, so a literal '%' cannot be read as a field code such as %u:
    // "50%" is written as 50%%.
    if (c == '%') out += '%';
  }
  if (quote) out += '"';
  return escape_string_value(out);
}

std::string desktop_file_id(std::string_view identifier) {
  return fmt::format("{}.desktop", identifier);
}

std::string scheme_mime_type(std::string_view scheme) {
  return fmt::format("x-scheme-handler/{}", scheme);
}

tl::expected<std::string, std::string> scheme_handler_entry(
    std::string_view name, const std::filesystem::path& executable,
    const std::vector<std::string>& schemes) {
  // Unlike an Exec argument, the name may not hold any control byte, newline and tab included.
  for (const char c : name) {
    if (is_control(c)) return tl::unexpected(fmt::format(BAD_NAME, name));
  }
  if (!base::is_valid_utf8(name)) return tl::unexpected(fmt::format(BAD_NAME, name));
  auto exec = desktop_exec_argument(executable.native());
  if (!exec) return tl::unexpected(exec.error());
  std::string mime_types;
  // Each type ends in ';': {"a", "b"} gives x-scheme-handler/a;x-scheme-handler/b;
  for (const auto& scheme : schemes) mime_types += scheme_mime_type(scheme) + ";";
  return fmt::format(ENTRY_TEMPLATE, escape_string_value(name), *exec, mime_types);
}

}  // namespace ostrel::components::deep_link
