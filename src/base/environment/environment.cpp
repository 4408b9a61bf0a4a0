/*
 * Reads an environment variable, giving it only when it is set and holds valid UTF-8.
 */
#include "base/environment/environment.hpp"

#include "base/text/utf8.hpp"

#include <cstdlib>

namespace ostrel::base {

std::optional<std::string> environment_text(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr || !is_valid_utf8(value)) return std::nullopt;
  return std::string(value);
}

}  // namespace ostrel::base
