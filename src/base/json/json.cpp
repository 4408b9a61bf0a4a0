/*
 * Reads and writes JSON text on top of nlohmann::json, and names values for error messages.
 * read_json tries the fast plain reader first. Only when that reader gives up does a bracket count
 * guard the depth, and then the full parser runs, with its exceptions turned into error strings.
 * describe_json_value formats numbers and strings itself, so a float always shows a decimal point.
 */
#include "base/json/json.hpp"

#include <array>
#include <charconv>
#include <utility>

#include "base/json/plain_reader.hpp"

namespace ostrel::base {
namespace {

// Counts nesting outside strings; nlohmann's parser would recurse without a limit.
bool nesting_within_limit(std::string_view text) {
  // The depth counts '[' and '{' not yet closed. A 128th open level returns false at once, so 127
  // is the deepest allowed. Brackets inside strings, as in "[", are not counted.
  std::size_t depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      // After a backslash the next character is skipped, so an escaped quote does not end the
      // string.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        in_string = true;
        break;
      case '[':
      case '{':
        if (++depth > JSON_MAX_DEPTH) return false;
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return true;
}

// Shortest text that reads back to the same double, as a plain decimal with a point.
std::string plain_decimal(double value) {
  std::array<char, 400> buffer{};
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  // Fixed notation with no precision gives the shortest digits that read back the same. For
  // example, 2.0 comes out as "2" and gains ".0" below, while 0.5 stays "0.5".
  std::string text(buffer.data(), error == std::errc{} ? end : buffer.data());
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace

std::string write_json(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

tl::expected<Json, std::string> read_json(std::string_view text) {
  if (auto plain = read_plain_json(text)) return std::move(*plain);
  if (!nesting_within_limit(text)) return tl::unexpected(std::string("recursion limit exceeded"));
  try {
    return Json::parse(text);
  } catch (const Json::exception& error) {
    return tl::unexpected(std::string(error.what()));
  }
}

std::string describe_json_value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Json::value_t::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Json::value_t::number_float:
      return "floating point `" + plain_decimal(value.get<double>()) + "`";
    case Json::value_t::string:
      return "string " + quoted(value.get_ref<const std::string&>());
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      return "bytes";
  }
}

}  // namespace ostrel::base
