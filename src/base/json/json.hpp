#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>
#include <tl/expected.hpp>

namespace ostrel::base {

// The object type is a sorted map, so every object written has its keys in ascending order.
using Json = nlohmann::json;

// Deeper input is refused before it can exhaust the stack.
inline constexpr std::size_t JSON_MAX_DEPTH = 127;

// Compact text. Only '"', '\' and U+0000..U+001F are escaped; invalid UTF-8 in a string is
// written as U+FFFD instead of throwing.
std::string write_json(const Json& value);

// Exactly one JSON value, with white space around it and nothing else.
tl::expected<Json, std::string> read_json(std::string_view text);

// How an unexpected value is named in argument errors: "null", "boolean `true`",
// "integer `-1`", "floating point `2.0`", "string \"…\"", "sequence", "map".
std::string describe_json_value(const Json& value);

}  // namespace ostrel::base
