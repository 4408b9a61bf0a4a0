#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "base/url/url.hpp"

namespace ostrel::app {

// A pattern written as an origin, "scheme://host[:port]", with any path, query and fragment:
// an empty or "/" path, and an absent or empty query or fragment, stand for any.
class UrlPattern {
 public:
  static tl::expected<UrlPattern, std::string> compile(std::string_view source);

  // True for a URL of the pattern's scheme, host and port (the default port when none is
  // written), whatever its path, query and fragment.
  bool matches(const base::Url& url) const;

 private:
  UrlPattern(std::string scheme, std::string host, std::optional<std::uint16_t> port);

  std::string scheme_;
  std::string host_;
  std::optional<std::uint16_t> port_;
};

}  // namespace ostrel::app
