/*
 * Reads typed arguments of one call out of its payload. Every getter goes through find, which
 * rejects a bytes payload and treats a non-object value or a missing key as absent. The required
 * getters then turn absence into an error, and each getter checks its type. Every error passes
 * through invalid_args, so all rejections share one message shape.
 */
#include "app/arguments/arguments.hpp"

#include <fmt/format.h>

#include <limits>
#include <string>
#include <variant>

namespace ostrel::app {
namespace {

constexpr std::string_view INVALID_ARGS = "invalid args `{}` for command `{}`: {}";
constexpr std::string_view MISSING_KEY = "command {} missing required key {}";
constexpr std::string_view BYTES_PAYLOAD =
    "command {} expected a value for key {} but the IPC call used a bytes payload";
constexpr std::string_view INVALID_TYPE = "invalid type: {}, expected {}";
constexpr std::string_view INVALID_VALUE = "invalid value: {}, expected {}";

constexpr std::string_view EXPECTED_STRING = "a string";
constexpr std::string_view EXPECTED_BOOLEAN = "a boolean";
constexpr std::string_view EXPECTED_U32 = "u32";

std::string invalid_type(const base::Json& found, std::string_view expected) {
  return fmt::format(INVALID_TYPE, base::describe_json_value(found), expected);
}

std::string invalid_value(const base::Json& found, std::string_view expected) {
  return fmt::format(INVALID_VALUE, base::describe_json_value(found), expected);
}

}  // namespace

// Only a view and a pointer are kept, so a reader is cheap to make per call and copies nothing
// from the payload.
ArgumentReader::ArgumentReader(std::string_view command, const shell::InvokePayload& payload)
    : command_(command), payload_(&payload) {}

tl::expected<const base::Json*, std::string> ArgumentReader::find(std::string_view key) const {
  const auto* json = std::get_if<base::Json>(&payload_->value);
  if (json == nullptr) {
    // A bytes payload fails even optional keys, because there is no object to look a key up in.
    return tl::make_unexpected(invalid_args(key, fmt::format(BYTES_PAYLOAD, command_, key)));
  }
  // An array, number or other non-object value has no keys, so optional reads succeed as absent
  // and required reads fail as missing.
  if (!json->is_object()) {
    return nullptr;
  }
  const auto found = json->find(std::string(key));
  if (found == json->end()) {
    return nullptr;
  }
  return &*found;
}

tl::expected<const base::Json*, std::string> ArgumentReader::find_required(
    std::string_view key) const {
  return find(key).and_then(
      [&](const base::Json* value) -> tl::expected<const base::Json*, std::string> {
        // Only absence is an error here. A present null passes on, and the typed getters then
        // reject it as the wrong type.
        if (value == nullptr) {
          return tl::make_unexpected(invalid_args(key, fmt::format(MISSING_KEY, command_, key)));
        }
        return value;
      });
}

tl::expected<std::string, std::string> ArgumentReader::required_text(std::string_view key) const {
  return find_required(key).and_then(
      [&](const base::Json* value) -> tl::expected<std::string, std::string> {
        if (!value->is_string()) {
          return tl::make_unexpected(invalid_args(key, invalid_type(*value, EXPECTED_STRING)));
        }
        return value->get<std::string>();
      });
}

tl::expected<std::optional<std::string>, std::string> ArgumentReader::optional_text(
    std::string_view key) const {
  return find(key).and_then(
      [&](const base::Json* value) -> tl::expected<std::optional<std::string>, std::string> {
        // Null and a missing key give the same empty result, so a page may send either.
        if (value == nullptr || value->is_null()) {
          return std::nullopt;
        }
        if (!value->is_string()) {
          return tl::make_unexpected(invalid_args(key, invalid_type(*value, EXPECTED_STRING)));
        }
        return value->get<std::string>();
      });
}

tl::expected<std::optional<bool>, std::string> ArgumentReader::optional_bool(
    std::string_view key) const {
  return find(key).and_then(
      [&](const base::Json* value) -> tl::expected<std::optional<bool>, std::string> {
        if (value == nullptr || value->is_null()) {
          return std::nullopt;
        }
        if (!value->is_boolean()) {
          return tl::make_unexpected(invalid_args(key, invalid_type(*value, EXPECTED_BOOLEAN)));
        }
        return value->get<bool>();
      });
}

tl::expected<base::Json, std::string> ArgumentReader::optional_json(std::string_view key) const {
  // There is no type check here; a present null and an absent key both come out as JSON null.
  return find(key).map([](const base::Json* value) {
    return value == nullptr ? base::Json(nullptr) : *value;
  });
}

tl::expected<std::uint32_t, std::string> ArgumentReader::required_u32(std::string_view key) const {
  return find_required(key).and_then(
      [&](const base::Json* value) -> tl::expected<std::uint32_t, std::string> {
        // A number with a fraction or an exponent is a float, even when its value is whole.
        if (!value->is_number_integer()) {
          return tl::make_unexpected(invalid_args(key, invalid_type(*value, EXPECTED_U32)));
        }
        constexpr auto max = std::numeric_limits<std::uint32_t>::max();
        // Signed and unsigned integers are stored apart, so each is bounded its own way: -1 fails
        // the signed test, 4294967296 fails the upper bound, 4294967295 passes.
        const bool in_range = value->is_number_unsigned() ? value->get<std::uint64_t>() <= max
                                                          : value->get<std::int64_t>() >= 0 &&
                                                                value->get<std::int64_t>() <= max;
        if (!in_range) {
          return tl::make_unexpected(invalid_args(key, invalid_value(*value, EXPECTED_U32)));
        }
        // Reading as unsigned 64-bit is exact here, because the range check has already ruled out
        // negatives.
        return static_cast<std::uint32_t>(value->get<std::uint64_t>());
      });
}

std::string ArgumentReader::invalid_args(std::string_view key, std::string_view reason) const {
  return fmt::format(INVALID_ARGS, key, command_, reason);
}

}  // namespace ostrel::app
