// The command table's argument reader on any payload: every key of every command gets a value
// that matches the payload or the full refusal text, and nothing throws.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/arguments/arguments.hpp"
#include "base/json/json.hpp"
#include "support/fuzz_support.hpp"

namespace {

using ostrel::base::Json;
using ostrel::fuzz::require;

constexpr std::string_view COMMAND = "desktop_notify";
constexpr std::string_view KEYS[] = {"title",  "body",   "force",   "sound", "count",
                                     "action", "params", "context", ""};

// The value under `key`, or nullptr when the payload has none.
const Json* value_of(const ostrel::shell::InvokePayload& payload, std::string_view key) {
  const auto* json = std::get_if<Json>(&payload.value);
  if (json == nullptr || !json->is_object()) return nullptr;
  const auto found = json->find(std::string(key));
  return found == json->end() ? nullptr : &*found;
}

void require_refusal(const std::string& error, std::string_view key) {
  const std::string prefix =
      "invalid args `" + std::string(key) + "` for command `" + std::string(COMMAND) + "`: ";
  require(error.starts_with(prefix), "a refusal without the command layer's text");
}

template <typename Value>
bool read_or_refuse(const tl::expected<Value, std::string>& read, std::string_view key) {
  if (!read) require_refusal(read.error(), key);
  return read.has_value();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks a bytes payload; otherwise the rest is the JSON argument text, or a
  // JSON string when it is not JSON.
  ostrel::shell::InvokePayload payload;
  const std::string_view text = ostrel::fuzz::as_text(data + 1, size - 1);
  if (data[0] == 'b') {
    payload.value = std::vector<std::uint8_t>(data + 1, data + size);
  } else if (auto json = ostrel::base::read_json(text)) {
    payload.value = std::move(*json);
  } else {
    payload.value = Json(std::string(text));
  }

  const ostrel::app::ArgumentReader reader(COMMAND, payload);
  for (const std::string_view key : KEYS) {
    const Json* value = value_of(payload, key);

    if (const auto read = reader.required_text(key); read_or_refuse(read, key)) {
      require(value != nullptr && value->is_string() && *read == value->get<std::string>(),
              "required text differs from the payload");
    }
    if (const auto read = reader.optional_text(key); read_or_refuse(read, key)) {
      require(read->has_value()
                  ? value != nullptr && value->is_string() && **read == value->get<std::string>()
                  : value == nullptr || value->is_null(),
              "optional text differs from the payload");
    }
    if (const auto read = reader.optional_bool(key); read_or_refuse(read, key)) {
      require(read->has_value()
                  ? value != nullptr && value->is_boolean() && **read == value->get<bool>()
                  : value == nullptr || value->is_null(),
              "optional boolean differs from the payload");
    }
    if (const auto read = reader.required_u32(key); read_or_refuse(read, key)) {
      require(value != nullptr && value->is_number_integer() && *value == Json(*read),
              "unsigned 32-bit number differs from the payload");
    }
  }
  return 0;
}
