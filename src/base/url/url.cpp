/*
 * Url holds the parser's components and keeps href_, their serialization, in step: the constructor
 * and each setter end with update_href, so href() never serializes and equality compares stored
 * strings. origin() derives an Origin from the scheme, going once into the path of a blob URL.
 */
#include "base/url/url.hpp"

#include <array>

#include "base/url/percent_encoding.hpp"
#include "base/url/special_schemes.hpp"
#include "base/url/url_parser.hpp"

namespace ostrel::base {
namespace {

constexpr std::string_view BLOB_SCHEME = "blob";
constexpr std::array<std::string_view, 5> TUPLE_ORIGIN_SCHEMES = {"ftp", "http", "https", "ws",
                                                                  "wss"};

std::string serialize_url(const UrlComponents& url) {
  std::string out = url.scheme + ':';
  if (url.host) {
    out += "//";
    // Userinfo and '@' appear only when a username or password is present, and ':' only with a
    // password: user "a" without one gives "a@host".
    if (!url.username.empty() || !url.password.empty()) {
      out += url.username;
      if (!url.password.empty()) {
        out += ':' + url.password;
      }
      out += '@';
    }
    out += *url.host;
    if (url.port) {
      out += ':' + std::to_string(*url.port);
    }
  } else if (!url.has_opaque_path && url.path.starts_with("//")) {
    // Without "/." the empty first segment would read back as an authority.
    out += "/.";
  }
  out += url.path;
  if (url.query) {
    out += '?' + *url.query;
  }
  if (url.fragment) {
    out += '#' + *url.fragment;
  }
  return out;
}

}  // namespace

Url::Url(UrlComponents components) : components_(std::move(components)) { update_href(); }

tl::expected<Url, std::string> Url::parse(std::string_view input) {
  // Both overloads pass the base record, or null, to the parser and wrap a success in a Url;
  // errors pass through as strings.
  return url_internal::parse_url(input, nullptr).map([](UrlComponents components) {
    return Url(std::move(components));
  });
}

tl::expected<Url, std::string> Url::parse(std::string_view input, const Url& base) {
  return url_internal::parse_url(input, &base.components_).map([](UrlComponents components) {
    return Url(std::move(components));
  });
}

void Url::update_href() { href_ = serialize_url(components_); }

const std::string& Url::href() const { return href_; }

std::string_view Url::scheme() const { return components_.scheme; }

std::string_view Url::username() const { return components_.username; }

std::string_view Url::password() const { return components_.password; }

std::optional<std::string_view> Url::host() const {
  if (!components_.host) {
    return std::nullopt;
  }
  return std::string_view(*components_.host);
}

std::optional<std::uint16_t> Url::port() const { return components_.port; }

std::uint16_t Url::port_or_default() const {
  return components_.port.value_or(url_internal::default_port(components_.scheme).value_or(0));
}

std::string_view Url::path() const { return components_.path; }

std::optional<std::string_view> Url::query() const {
  if (!components_.query) {
    return std::nullopt;
  }
  return std::string_view(*components_.query);
}

std::optional<std::string_view> Url::fragment() const {
  if (!components_.fragment) {
    return std::nullopt;
  }
  return std::string_view(*components_.fragment);
}

bool Url::is_special() const { return url_internal::is_special_scheme(components_.scheme); }

Origin Url::origin() const {
  if (components_.scheme == BLOB_SCHEME) {
    // The blob URL's path is itself parsed as a URL; only http and https inner URLs lend their
    // origin, and anything else, a failed parse included, gives a new opaque origin.
    const auto inner = parse(components_.path);
    if (inner && (inner->scheme() == "http" || inner->scheme() == "https")) {
      return inner->origin();
    }
    return Origin::opaque();
  }
  // "file" is not in this list, so file URLs fall through to an opaque origin.
  for (const std::string_view scheme : TUPLE_ORIGIN_SCHEMES) {
    if (components_.scheme == scheme) {
      return Origin::tuple(components_.scheme, components_.host.value_or(""), components_.port);
    }
  }
  return Origin::opaque();
}

void Url::set_query(std::optional<std::string_view> query) {
  if (query) {
    components_.query =
        url_internal::percent_encode(*query, is_special() ? url_internal::EncodeSet::special_query
                                                          : url_internal::EncodeSet::query);
  } else {
    components_.query.reset();
  }
  // Without this, href() and operator== would keep reporting the old query.
  update_href();
}

void Url::set_fragment(std::optional<std::string_view> fragment) {
  if (fragment) {
    components_.fragment =
        url_internal::percent_encode(*fragment, url_internal::EncodeSet::fragment);
  } else {
    components_.fragment.reset();
  }
  update_href();
}

}  // namespace ostrel::base
