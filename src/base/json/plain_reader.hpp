#pragma once

#include <optional>
#include <string_view>

#include "base/json/json.hpp"

namespace ostrel::base {

// A fast reader for the JSON that nearly all input is: strings are copied a run at a time
// instead of a character at a time. It reads a value exactly as read_json's full parser would,
// or gives up (empty) wherever it is not sure: any error, a byte-order mark, a number out of
// 64-bit or double range, nesting past JSON_MAX_DEPTH. Then the full parser decides.
std::optional<Json> read_plain_json(std::string_view text);

}  // namespace ostrel::base
