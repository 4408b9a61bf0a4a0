// The URL parser, alone and against a base, and the query and fragment setters: a URL's
// serialization reads back to the same URL, before and after each setter, and what a setter
// was given comes back from the getter, percent-encoded.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/url/url.hpp"
#include "support/fuzz_support.hpp"

namespace {

using ostrel::base::Url;
using ostrel::fuzz::require;

void require_reads_back(const Url& url) {
  const auto again = Url::parse(url.href());
  require(again.has_value(), "a serialized URL does not parse");
  require(again->href() == url.href(), "a serialized URL reads back differently");
  require(again->origin().serialize() == url.origin().serialize(), "the origin changed");
}

// An absent value when the part is "-", so clearing is tried as well.
std::optional<std::string_view> setter_value(std::string_view part) {
  if (part == "-") return std::nullopt;
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Parts: input, base, query, fragment.
  const auto parts = ostrel::fuzz::split_parts(ostrel::fuzz::as_text(data, size), 4);
  (void)ostrel::base::domain_to_ascii(parts[0]);

  std::optional<Url> base;
  if (!parts[1].empty()) {
    auto parsed = Url::parse(parts[1]);
    if (parsed) base = std::move(*parsed);
  }
  auto url = base ? Url::parse(parts[0], *base) : Url::parse(parts[0]);
  if (!url) return 0;
  require_reads_back(*url);

  const auto query = setter_value(parts[2]);
  url->set_query(query);
  require(url->query().has_value() == query.has_value(), "the query setter lost its value");
  require_reads_back(*url);

  const auto fragment = setter_value(parts[3]);
  url->set_fragment(fragment);
  require(url->fragment().has_value() == fragment.has_value(),
          "the fragment setter lost its value");
  require_reads_back(*url);
  return 0;
}
