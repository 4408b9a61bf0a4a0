/*
 * Builds origins: tuple origins hold scheme, host and port, and each opaque origin takes a
 * process-wide unique id, so only it and its copies compare equal.
 */
#include <atomic>

#include "base/url/special_schemes.hpp"
#include "base/url/url.hpp"

namespace ostrel::base {
namespace {

constexpr std::string_view OPAQUE_ORIGIN_SERIALIZATION = "null";

std::uint64_t next_opaque_id() {
  static std::atomic<std::uint64_t> counter{0};
  // Ids start at 1, leaving 0 for tuple origins; relaxed order suffices because only distinct
  // values are needed.
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

Origin::Origin() : opaque_id_(next_opaque_id()) {}

Origin Origin::opaque() { return Origin(); }

Origin Origin::tuple(std::string scheme, std::string host, std::optional<std::uint16_t> port) {
  if (port && port == url_internal::default_port(scheme)) {
    port.reset();
  }
  Origin origin;
  origin.value_ = Tuple{std::move(scheme), std::move(host), port};
  // The default constructor used above drew an opaque id, which a tuple resets to 0.
  origin.opaque_id_ = 0;
  return origin;
}

bool Origin::is_opaque() const { return std::holds_alternative<std::monostate>(value_); }

const Origin::Tuple* Origin::as_tuple() const { return std::get_if<Tuple>(&value_); }

std::string Origin::serialize() const {
  const Tuple* tuple = as_tuple();
  if (tuple == nullptr) {
    return std::string(OPAQUE_ORIGIN_SERIALIZATION);
  }
  std::string out = tuple->scheme + "://" + tuple->host;
  if (tuple->port) {
    out += ':' + std::to_string(*tuple->port);
  }
  return out;
}

bool Origin::operator==(const Origin& other) const {
  if (is_opaque() || other.is_opaque()) {
    return is_opaque() && other.is_opaque() && opaque_id_ == other.opaque_id_;
  }
  return *as_tuple() == *other.as_tuple();
}

}  // namespace ostrel::base
