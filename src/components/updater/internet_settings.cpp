/*
 * Turns the three Windows proxy registry values into an InternetSettingsProxy and answers, per
 * URL, which proxy to use. read splits ProxyServer into a proxy for every scheme, per-scheme
 * proxies and a SOCKS proxy, adding a default scheme where none is written; proxy_for checks the
 * bypass patterns first, then prefers the every-scheme proxy, then the URL's scheme, then SOCKS.
 */
#include "components/updater/internet_settings.hpp"
#include "components/updater/proxy_text.hpp"

#include <algorithm>

namespace ostrel::components::updater {
namespace {

constexpr std::string_view LOCAL_NAMES = "<local>";

// Each part is trimmed and empty parts are dropped, e.g. "a; ;b;" gives a and b.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const auto at = text.find(separator);
    if (const auto part = trim(text.substr(0, at)); !part.empty()) parts.push_back(part);
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

std::string with_scheme(std::string_view server, std::string_view scheme) {
  if (server.find("://") != std::string_view::npos) return std::string(server);
  return std::string(scheme) + "://" + std::string(server);
}

// '*' stands for any run of characters; case does not matter.
bool wildcard_matches(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return text.empty();
  if (pattern.front() == '*') {
    // Tries every length for the star's run, zero included, so *.example.com matches a.example.com
    // but not example.com.
    for (std::size_t skip = 0; skip <= text.size(); ++skip) {
      if (wildcard_matches(pattern.substr(1), text.substr(skip))) return true;
    }
    return false;
  }
  return !text.empty() &&
         std::tolower(static_cast<unsigned char>(pattern.front())) ==
             std::tolower(static_cast<unsigned char>(text.front())) &&
         wildcard_matches(pattern.substr(1), text.substr(1));
}

}  // namespace

std::optional<InternetSettingsProxy> InternetSettingsProxy::read(std::uint32_t proxy_enable,
                                                                 std::string_view proxy_server,
                                                                 std::string_view proxy_override) {
  if (proxy_enable == 0) return std::nullopt;
  InternetSettingsProxy settings;
  for (const auto entry : split(proxy_server, ';')) {
    const auto equals = entry.find('=');
    // With several entries lacking '=', the last one wins; a later pair for the same scheme also
    // replaces an earlier one.
    if (equals == std::string_view::npos) {
      settings.every_scheme_ = with_scheme(entry, "http");
      continue;
    }
    const std::string scheme = lower(trim(entry.substr(0, equals)));
    const std::string_view server = trim(entry.substr(equals + 1));
    if (server.empty()) continue;
    if (scheme == "socks") {
      settings.socks_ = with_scheme(server, "socks4");
    } else {
      settings.by_scheme_[scheme] = with_scheme(server, "http");
    }
  }
  if (!settings.every_scheme_ && settings.by_scheme_.empty() && !settings.socks_) {
    return std::nullopt;
  }
  for (const auto pattern : split(proxy_override, ';')) settings.bypass_.emplace_back(pattern);
  return settings;
}

std::optional<std::string> InternetSettingsProxy::proxy_for(const base::Url& url) const {
  std::string_view host = url.host().value_or("");
  // Brackets around an IPv6 literal are removed so patterns compare against the bare address; a
  // URL with no host is checked as an empty name, which <local> matches.
  if (host.size() >= 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
  for (const auto& pattern : bypass_) {
    if (pattern == LOCAL_NAMES ? host.find('.') == std::string_view::npos
                               : wildcard_matches(pattern, host)) {
      return std::nullopt;
    }
  }
  if (every_scheme_) return every_scheme_;
  if (const auto found = by_scheme_.find(url.scheme()); found != by_scheme_.end()) {
    return found->second;
  }
  return socks_;
}

}  // namespace ostrel::components::updater
