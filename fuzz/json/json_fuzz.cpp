// The fast JSON reader against the full parser on any text: whatever the fast reader reads,
// the full parser reads too, to the same value with the same types.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>

#include "base/json/json.hpp"
#include "base/json/plain_reader.hpp"
#include "support/fuzz_support.hpp"

namespace {

using ostrel::base::Json;

bool same(const Json& a, const Json& b) {
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto member = a.begin(), other = b.begin(); member != a.end(); ++member, ++other) {
      if (member.key() != other.key() || !same(member.value(), other.value())) return false;
    }
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!same(a[i], b[i])) return false;
    }
    return true;
  }
  return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = ostrel::fuzz::as_text(data, size);
  const auto plain = ostrel::base::read_plain_json(text);
  if (!plain) return 0;
  Json full;
  try {
    full = Json::parse(text);
  } catch (const Json::exception&) {
    ostrel::fuzz::broken("the fast reader read what the full parser refuses");
  }
  ostrel::fuzz::require(same(*plain, full), "the fast reader read another value");
  return 0;
}
