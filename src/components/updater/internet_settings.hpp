#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/url/url.hpp"

namespace ostrel::components::updater {

// The Windows per-user proxy settings ("ProxyEnable", "ProxyServer", "ProxyOverride"): the
// counterpart of the desktop's proxy settings that this build asks GIO for.
class InternetSettingsProxy {
 public:
  // Absent when "ProxyEnable" is 0 or "ProxyServer" names no proxy. "ProxyServer" is either
  // one "host:port" for every scheme or "scheme=host:port" pairs split by ';'; "ProxyOverride"
  // lists ';'-separated host patterns with '*' wildcards and "<local>" for dot-less names.
  static std::optional<InternetSettingsProxy> read(std::uint32_t proxy_enable,
                                                   std::string_view proxy_server,
                                                   std::string_view proxy_override);

  // The proxy URL for the request, or absent for a direct connection.
  std::optional<std::string> proxy_for(const base::Url& url) const;

 private:
  std::optional<std::string> every_scheme_;
  std::map<std::string, std::string, std::less<>> by_scheme_;
  std::optional<std::string> socks_;
  std::vector<std::string> bypass_;
};

}  // namespace ostrel::components::updater
