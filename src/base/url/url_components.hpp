#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ostrel::base {

// The record behind a Url, as the parser leaves it. The path is kept serialized: "/a/b" for a
// list of segments ("" for none), or the text of an opaque path.
struct UrlComponents {
  std::string scheme;
  std::string username;
  std::string password;
  std::optional<std::string> host;  // serialized
  std::optional<std::uint16_t> port;
  std::string path;
  bool has_opaque_path = false;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

}  // namespace ostrel::base
