/*
 * parse_url cleans the raw input with preprocess and hands it, with the optional base record, to
 * UrlStateMachine.
 */
#include "base/url/url_parser.hpp"

#include <algorithm>

#include "base/url/url_state_machine.hpp"
#include "base/text/utf8.hpp"

namespace ostrel::base::url_internal {
namespace {

// Leading and trailing C0 controls and spaces go, then every tab and newline.
std::string preprocess(std::string_view raw) {
  // Invalid UTF-8 is replaced first; bytes of multi-byte sequences are above 0x20, so trimming
  // never cuts into them.
  const std::string valid = base::replace_invalid_utf8(raw);
  const auto is_c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  const auto first = std::find_if_not(valid.begin(), valid.end(), is_c0_or_space);
  const auto last = std::find_if_not(valid.rbegin(), valid.rend(), is_c0_or_space).base();
  std::string out;
  out.reserve(valid.size());
  // If everything is trimmed, first is end and last is begin, so '<' yields empty output.
  for (auto it = first; it < last; ++it) {
    if (*it != '\t' && *it != '\n' && *it != '\r') {
      out += *it;
    }
  }
  return out;
}

}  // namespace

tl::expected<UrlComponents, std::string> parse_url(std::string_view input,
                                                   const UrlComponents* base) {
  return UrlStateMachine(preprocess(input), base).run();
}

}  // namespace ostrel::base::url_internal
