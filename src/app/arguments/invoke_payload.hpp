#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "base/json/json.hpp"

namespace ostrel::app {

// What a page sends with a call: a JSON argument value, or raw bytes.
struct InvokePayload {
  std::variant<base::Json, std::vector<std::uint8_t>> value;
};

}  // namespace ostrel::app
