#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <variant>

#include "base/url/url_components.hpp"

namespace ostrel::base {

// An origin: a (scheme, host, port) tuple or an opaque origin, which equals no other.
class Origin {
 public:
  struct Tuple {
    std::string scheme;
    std::string host;
    std::optional<std::uint16_t> port;  // absent when it is the scheme's default
    bool operator==(const Tuple&) const = default;
  };

  // A new opaque origin.
  Origin();

  static Origin opaque();
  // A port equal to the scheme's default is dropped, so equal origins compare equal.
  static Origin tuple(std::string scheme, std::string host, std::optional<std::uint16_t> port);

  bool is_opaque() const;
  const Tuple* as_tuple() const;
  // "https://host:port", or "null" for an opaque origin.
  std::string serialize() const;
  // An opaque origin equals only itself and its copies, never another opaque origin.
  bool operator==(const Origin& other) const;

 private:
  std::variant<std::monostate, Tuple> value_;
  std::uint64_t opaque_id_ = 0;
};

// A URL parsed by the WHATWG URL Standard.
class Url {
 public:
  static tl::expected<Url, std::string> parse(std::string_view input);
  static tl::expected<Url, std::string> parse(std::string_view input, const Url& base);

  const std::string& href() const;
  std::string_view scheme() const;  // lower case, without ':'
  std::string_view username() const;
  std::string_view password() const;
  std::optional<std::string_view> host() const;      // serialized host; absent for a null host
  std::optional<std::uint16_t> port() const;         // absent when none or the scheme's default
  std::uint16_t port_or_default() const;             // 0 when the scheme has no default port
  std::string_view path() const;                     // serialized path
  std::optional<std::string_view> query() const;     // without '?'
  std::optional<std::string_view> fragment() const;  // without '#'
  bool is_special() const;
  Origin origin() const;

  // Absent clears; a value (empty included) becomes the query or fragment, percent-encoded
  // with the query (special-query for special schemes) or fragment percent-encode set.
  void set_query(std::optional<std::string_view> query);
  void set_fragment(std::optional<std::string_view> fragment);

  bool operator==(const Url& other) const { return href() == other.href(); }

 private:
  explicit Url(UrlComponents components);
  void update_href();

  UrlComponents components_;
  std::string href_;
};

// Domain to ASCII of the URL Standard (UTS #46 via libidn2, be_strict false).
tl::expected<std::string, std::string> domain_to_ascii(std::string_view domain);

}  // namespace ostrel::base
