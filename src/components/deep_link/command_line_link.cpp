/*
 * Returns a link only when the arguments are exactly the program and one URL that parses and has a
 * listed scheme; anything else gives no value.
 */
#include "components/deep_link/command_line_link.hpp"

#include <algorithm>

namespace ostrel::components::deep_link {

std::optional<base::Url> command_line_link(const std::vector<std::string>& arguments,
                                           const std::vector<std::string>& schemes) {
  if (arguments.size() != 2) return std::nullopt;
  auto url = base::Url::parse(arguments[1]);
  if (!url) return std::nullopt;
  // The parsed scheme must match an entry exactly.
  if (std::find(schemes.begin(), schemes.end(), url->scheme()) == schemes.end()) {
    return std::nullopt;
  }
  return std::move(*url);
}

}  // namespace ostrel::components::deep_link
