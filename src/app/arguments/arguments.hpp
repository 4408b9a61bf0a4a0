#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "base/json/json.hpp"
#include "shell/invoke.hpp"

namespace ostrel::app {

// Reads the arguments of one call by key. Keys exist only when the payload is a JSON object;
// a bytes payload fails every key. Each error is the full text the call is rejected with:
// "invalid args `{key}` for command `{command}`: {reason}".
// The reader refers to the command name and the payload; both must outlive it.
class ArgumentReader {
 public:
  ArgumentReader(std::string_view command, const shell::InvokePayload& payload);

  tl::expected<std::string, std::string> required_text(std::string_view key) const;
  // JSON null counts as absent.
  tl::expected<std::optional<std::string>, std::string> optional_text(std::string_view key) const;
  tl::expected<std::optional<bool>, std::string> optional_bool(std::string_view key) const;
  // Any JSON value; an absent key gives null.
  tl::expected<base::Json, std::string> optional_json(std::string_view key) const;
  // An integer from 0 to 4294967295, written without fraction or exponent.
  tl::expected<std::uint32_t, std::string> required_u32(std::string_view key) const;

 private:
  // The key's value, or nullptr when the key is absent.
  tl::expected<const base::Json*, std::string> find(std::string_view key) const;
  tl::expected<const base::Json*, std::string> find_required(std::string_view key) const;
  std::string invalid_args(std::string_view key, std::string_view reason) const;

  std::string_view command_;
  const shell::InvokePayload* payload_;
};

}  // namespace ostrel::app
