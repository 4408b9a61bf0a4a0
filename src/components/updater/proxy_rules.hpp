#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <variant>

#include "base/url/url.hpp"

namespace ostrel::components::updater {

// Reads one environment variable; absent when unset or not valid UTF-8.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The proxy variables, each read under its upper-case name first; empty values count as unset.
struct EnvironmentProxies {
  bool disabled = false;  // REQUEST_METHOD is set: no proxy at all, not even the system's
  std::optional<std::string> https;
  std::optional<std::string> http;
  std::optional<std::string> all;
  std::string no_proxy;
};

EnvironmentProxies read_environment_proxies(const EnvironmentLookup& lookup);

struct UseProxy {
  std::string proxy;  // as the variable or the system gives it
};
struct GoDirect {};
struct AskSystem {};
using ProxyChoice = std::variant<UseProxy, GoDirect, AskSystem>;

// The environment's choice for one request: HTTPS_PROXY or HTTP_PROXY by the URL's scheme,
// else ALL_PROXY, unless NO_PROXY names the host; the system decides where the variables
// leave the scheme without a proxy.
ProxyChoice environment_proxy_choice(const EnvironmentProxies& proxies, const base::Url& url);

// NO_PROXY: comma-separated "*", domain names (which cover their subdomains; a leading "." is
// allowed), IP addresses and CIDR blocks.
bool no_proxy_matches(std::string_view no_proxy, std::string_view host);

// A proxy as curl takes it: "http://" is added when no scheme is given; http, https, socks4,
// socks4a, socks5 and socks5h are accepted, with optional credentials.
tl::expected<std::string, std::string> normalize_proxy(std::string_view proxy);

}  // namespace ostrel::components::updater
