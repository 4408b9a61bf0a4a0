/*
 * Turns the proxy environment variables into a per-request choice, and checks the form of a proxy
 * setting. read_environment_proxies reads the variables once. environment_proxy_choice then picks
 * the variable for a URL's scheme, or ALL_PROXY, and asks no_proxy_matches whether the host is
 * exempt. no_proxy_matches splits NO_PROXY on commas and tests each entry as a wildcard, a CIDR
 * block, an IP literal or a domain suffix. Host and entry addresses are parsed by inet_pton into
 * one zero-filled byte layout, so they compare byte by byte. normalize_proxy stands apart: it adds
 * a default http scheme and rejects schemes outside PROXY_SCHEMES.
 */
#include "components/updater/proxy_rules.hpp"
#include "components/updater/proxy_text.hpp"

#include <arpa/inet.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace ostrel::components::updater {
namespace {

// The proxy's text stays out of these: it may hold a password.
constexpr std::string_view BAD_PROXY = "a proxy setting is not a valid URL: {}";
constexpr std::string_view UNSUPPORTED_PROXY = "a proxy setting has the unsupported scheme \"{}\"";
// normalize_proxy compares the parsed scheme against these by exact equality.
constexpr std::array<std::string_view, 6> PROXY_SCHEMES = {"http",    "https",  "socks4",
                                                           "socks4a", "socks5", "socks5h"};

// Upper-case name first, then lower-case; an empty value counts as unset.
std::optional<std::string> variable(const EnvironmentLookup& lookup, std::string_view upper) {
  // A value of only spaces or tabs trims to empty, so it counts as unset. For example,
  // HTTPS_PROXY="  " with https_proxy="p:8080" yields "p:8080".
  for (const std::string& name : {std::string(upper), lower(upper)}) {
    if (auto value = lookup(name); value && !trim(*value).empty()) {
      return std::string(trim(*value));
    }
  }
  return std::nullopt;
}

// family stays 0 until a parse succeeds. An IPv4 address fills only the first 4 bytes and the rest
// stay zero, so comparing whole arrays is consistent for IPv4 too.
struct IpAddress {
  int family = 0;
  std::array<unsigned char, 16> bytes{};
};

std::optional<IpAddress> parse_ip(std::string_view text) {
  // Square brackets are stripped only when they are both present, so "[::1]" parses like "::1".
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    text = text.substr(1, text.size() - 2);
  }
  // inet_pton needs a NUL-terminated string, and a string_view need not end in one.
  const std::string terminated(text);
  IpAddress address;
  if (inet_pton(AF_INET, terminated.c_str(), address.bytes.data()) == 1) {
    address.family = AF_INET;
    return address;
  }
  if (inet_pton(AF_INET6, terminated.c_str(), address.bytes.data()) == 1) {
    address.family = AF_INET6;
    return address;
  }
  return std::nullopt;
}

bool same_prefix(const IpAddress& a, const IpAddress& b, unsigned bits) {
  for (unsigned i = 0; i < bits; ++i) {
    // Bit i is counted from the most significant bit of byte i/8. For example, bits=12 compares
    // all of byte 0 and the top 4 bits of byte 1.
    const unsigned mask = 0x80U >> (i % 8);
    if ((a.bytes[i / 8] & mask) != (b.bytes[i / 8] & mask)) return false;
  }
  return true;
}

bool cidr_matches(std::string_view block, const std::optional<IpAddress>& host) {
  // Callers pass only text containing '/', so slash + 1 stays within the block.
  const auto slash = block.find('/');
  const auto network = parse_ip(block.substr(0, slash));
  const std::string bits_text(block.substr(slash + 1));
  char* end = nullptr;
  const unsigned long bits = std::strtoul(bits_text.c_str(), &end, 10);
  if (!network || !host || bits_text.empty() || *end != '\0') return false;
  const unsigned max_bits = network->family == AF_INET ? 32 : 128;
  return host->family == network->family && bits <= max_bits &&
         same_prefix(*host, *network, static_cast<unsigned>(bits));
}

bool entry_matches(std::string_view entry, std::string_view host,
                   const std::optional<IpAddress>& host_ip) {
  // The order decides the kind of entry. Text with '/' is only ever a CIDR block. An IP literal
  // matches only an equal IP host, never as a domain suffix.
  if (entry == "*") return true;
  if (entry.find('/') != std::string_view::npos) return cidr_matches(entry, host_ip);
  if (const auto entry_ip = parse_ip(entry)) {
    return host_ip && host_ip->family == entry_ip->family && host_ip->bytes == entry_ip->bytes;
  }
  // "*.example.com" loses "*" and then ".", and so does ".example.com". The resulting
  // "example.com" matches "example.com" and "a.example.com", but not "badexample.com", because the
  // character before the suffix must be '.'.
  if (entry.starts_with("*.")) entry.remove_prefix(1);
  if (entry.starts_with('.')) entry.remove_prefix(1);
  const std::string domain = lower(entry);
  const std::string name = lower(host);
  // An entry that reduces to nothing, such as "." or "*.", matches no host.
  return !domain.empty() &&
         (name == domain || (name.size() > domain.size() && name.ends_with(domain) &&
                             name[name.size() - domain.size() - 1] == '.'));
}

}  // namespace

EnvironmentProxies read_environment_proxies(const EnvironmentLookup& lookup) {
  EnvironmentProxies proxies;
  // Only presence is tested here, so even an empty REQUEST_METHOD disables proxies, unlike the
  // trimmed proxy variables.
  if (lookup("REQUEST_METHOD")) {
    proxies.disabled = true;
    return proxies;
  }
  proxies.https = variable(lookup, "HTTPS_PROXY");
  proxies.http = variable(lookup, "HTTP_PROXY");
  proxies.all = variable(lookup, "ALL_PROXY");
  // An absent NO_PROXY becomes empty text, for which no_proxy_matches never loops and so matches
  // nothing.
  proxies.no_proxy = variable(lookup, "NO_PROXY").value_or("");
  return proxies;
}

ProxyChoice environment_proxy_choice(const EnvironmentProxies& proxies, const base::Url& url) {
  if (proxies.disabled) return GoDirect{};
  std::optional<std::string> proxy;
  // Other schemes go straight to ALL_PROXY. An https URL with only HTTP_PROXY set ignores that
  // variable and ends in AskSystem.
  if (url.scheme() == "https") proxy = proxies.https;
  if (url.scheme() == "http") proxy = proxies.http;
  if (!proxy) proxy = proxies.all;
  // NO_PROXY is consulted only once a variable supplied a proxy; this function does not apply it
  // to AskSystem.
  if (!proxy) return AskSystem{};
  // A URL without a host gives "", which only the "*" entry matches.
  if (no_proxy_matches(proxies.no_proxy, url.host().value_or(""))) return GoDirect{};
  return UseProxy{*proxy};
}

bool no_proxy_matches(std::string_view no_proxy, std::string_view host) {
  // The host is parsed once and reused for every entry.
  const auto host_ip = parse_ip(host);
  while (!no_proxy.empty()) {
    const auto comma = no_proxy.find(',');
    // For the last entry find gives npos and substr takes the rest. Blank entries from ",," or a
    // trailing comma are skipped.
    const std::string_view entry = trim(no_proxy.substr(0, comma));
    if (!entry.empty() && entry_matches(entry, host, host_ip)) return true;
    if (comma == std::string_view::npos) break;
    no_proxy.remove_prefix(comma + 1);
  }
  return false;
}

tl::expected<std::string, std::string> normalize_proxy(std::string_view proxy) {
  std::string text(trim(proxy));
  if (text.find("://") == std::string::npos) text = "http://" + text;
  const auto url = base::Url::parse(text);
  if (!url) return tl::unexpected(fmt::format(BAD_PROXY, url.error()));
  if (std::find(PROXY_SCHEMES.begin(), PROXY_SCHEMES.end(), url->scheme()) == PROXY_SCHEMES.end()) {
    return tl::unexpected(fmt::format(UNSUPPORTED_PROXY, url->scheme()));
  }
  return text;
}

}  // namespace ostrel::components::updater
