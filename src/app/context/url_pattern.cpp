/*
 * Reduces an origin-only URL to scheme, host and optional port, then matches page URLs on those
 * three parts alone.
 */
#include "app/context/url_pattern.hpp"

#include <utility>

namespace ostrel::app {
namespace {

constexpr std::string_view NOT_AN_ORIGIN = "URL pattern must name only an origin: ";

}  // namespace

UrlPattern::UrlPattern(std::string scheme, std::string host, std::optional<std::uint16_t> port)
    : scheme_(std::move(scheme)), host_(std::move(host)), port_(port) {}

tl::expected<UrlPattern, std::string> UrlPattern::compile(std::string_view source) {
  const auto url = base::Url::parse(source);
  if (!url) {
    return tl::make_unexpected("URL pattern " + std::string(source) + ": " + url.error());
  }
  const bool any_path = url->path().empty() || url->path() == "/";
  const bool any_query = !url->query() || url->query()->empty();
  const bool any_fragment = !url->fragment() || url->fragment()->empty();
  const bool no_credentials = url->username().empty() && url->password().empty();
  if (!url->host() || !any_path || !any_query || !any_fragment || !no_credentials) {
    return tl::make_unexpected(std::string(NOT_AN_ORIGIN) + std::string(source));
  }
  return UrlPattern(std::string(url->scheme()), std::string(*url->host()), url->port());
}

bool UrlPattern::matches(const base::Url& url) const {
  return url.scheme() == scheme_ && url.host() == host_ && url.port() == port_;
}

}  // namespace ostrel::app
