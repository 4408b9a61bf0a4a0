/*
 * Parses JSON by recursive descent over a pair of pointers, refusing anything it is not sure of
 * rather than repairing it. read() skips white space, reads one value and then demands the end of
 * the text. read_value dispatches on the first character, and each reader advances at_ past what
 * it consumed or returns false. Objects and arrays pass their members a depth one higher, so
 * nesting is bounded without a separate pass.
 */
#include "base/json/plain_reader.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "base/text/utf8.hpp"

namespace ostrel::base {
namespace {

class PlainReader {
 public:
  explicit PlainReader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  std::optional<Json> read() {
    Json value;
    skip_space();
    if (!read_value(value, 0)) return std::nullopt;
    skip_space();
    // Anything but white space after the value, as in "1 2", makes the reader give up.
    if (at_ != end_) return std::nullopt;
    return value;
  }

 private:
  bool read_value(Json& out, std::size_t depth) {
    if (at_ == end_) return false;
    // Every other first character goes to read_number, which refuses it unless it is '-' or a
    // digit. This is how a byte-order mark or a stray letter ends the read.
    switch (*at_) {
      case '{':
        return read_object(out, depth + 1);
      case '[':
        return read_array(out, depth + 1);
      case '"': {
        std::string text;
        if (!read_string(text)) return false;
        out = std::move(text);
        return true;
      }
      case 't':
        return read_literal("true", Json(true), out);
      case 'f':
        return read_literal("false", Json(false), out);
      case 'n':
        return read_literal("null", Json(nullptr), out);
      default:
        return read_number(out);
    }
  }

  bool read_object(Json& out, std::size_t depth) {
    // The top-level value enters with depth 1, so 127 nested brackets are read and a 128th gives
    // up, matching the limit checked in json.cpp.
    if (depth > JSON_MAX_DEPTH) return false;
    ++at_;
    out = Json::object();
    auto& members = out.get_ref<Json::object_t&>();
    skip_space();
    // The empty object is handled before the loop, because the loop always expects a key. A
    // trailing comma, as in {"a":1,}, therefore fails at the '"' check.
    if (at_ != end_ && *at_ == '}') {
      ++at_;
      return true;
    }
    for (;;) {
      skip_space();
      if (at_ == end_ || *at_ != '"') return false;
      std::string key;
      if (!read_string(key)) return false;
      skip_space();
      if (at_ == end_ || *at_ != ':') return false;
      ++at_;
      skip_space();
      Json member;
      if (!read_value(member, depth)) return false;
      // A repeated key keeps its last value, as the full parser does.
      members.insert_or_assign(std::move(key), std::move(member));
      if (!end_of_member('}')) return false;
      // end_of_member has just consumed either ',' or the close. The close finishes the object,
      // and the comma loops back for the next key.
      if (at_[-1] == '}') return true;
    }
  }

  bool read_array(Json& out, std::size_t depth) {
    if (depth > JSON_MAX_DEPTH) return false;
    ++at_;
    out = Json::array();
    auto& elements = out.get_ref<Json::array_t&>();
    skip_space();
    // After a comma the loop reads a value, so [1,] fails when read_number meets ']'.
    if (at_ != end_ && *at_ == ']') {
      ++at_;
      return true;
    }
    for (;;) {
      skip_space();
      Json element;
      if (!read_value(element, depth)) return false;
      elements.push_back(std::move(element));
      if (!end_of_member(']')) return false;
      if (at_[-1] == ']') return true;
    }
  }

  // Past the ',' or the closing bracket after a member.
  bool end_of_member(char close) {
    skip_space();
    if (at_ == end_ || (*at_ != ',' && *at_ != close)) return false;
    ++at_;
    return true;
  }

  // Called with at_ on the opening quote. Plain bytes are scanned as one run and appended
  // together. A run stops at a quote, a backslash or a raw control character below 0x20; the last
  // of these is refused below.
  bool read_string(std::string& out) {
    ++at_;
    for (;;) {
      const char* run = at_;
      while (at_ != end_) {
        const auto c = static_cast<unsigned char>(*at_);
        if (c == '"' || c == '\\' || c < 0x20) break;
        ++at_;
      }
      if (at_ == end_) return false;
      // Escapes and quotes are ASCII, so they never cut a UTF-8 sequence in two.
      const std::string_view chunk(run, static_cast<std::size_t>(at_ - run));
      if (!is_valid_utf8(chunk)) return false;
      out.append(chunk);
      const char c = *at_++;
      if (c == '"') return true;
      if (c != '\\' || !read_escape(out)) return false;
    }
  }

  bool read_escape(std::string& out) {
    if (at_ == end_) return false;
    switch (*at_++) {
      case '"':
        out += '"';
        return true;
      case '\\':
        out += '\\';
        return true;
      case '/':
        out += '/';
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        return read_code_point(out);
      default:
        return false;
    }
  }

  bool read_code_point(std::string& out) {
    std::uint32_t code = 0;
    if (!read_hex4(code)) return false;
    // A low surrogate with no high surrogate before it is refused.
    if (code >= 0xDC00 && code <= 0xDFFF) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
      std::uint32_t low = 0;
      if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') return false;
      at_ += 2;
      if (!read_hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10U) + (low - 0xDC00);
    }
    append_utf8(out, code);
    return true;
  }

  bool read_hex4(std::uint32_t& code) {
    if (end_ - at_ < 4) return false;
    const auto [stop, error] = std::from_chars(at_, at_ + 4, code, 16);
    // All four characters must be hex digits, so "12G4" stops early and is refused.
    if (error != std::errc{} || stop != at_ + 4) return false;
    at_ += 4;
    return true;
  }

  // Encodes one code point in 1 to 4 bytes; for example, 0xE9 becomes 0xC3 0xA9.
  static void append_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6U));
      out += static_cast<char>(0x80 | (code & 0x3FU));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12U));
      out += static_cast<char>(0x80 | ((code >> 6U) & 0x3FU));
      out += static_cast<char>(0x80 | (code & 0x3FU));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18U));
      out += static_cast<char>(0x80 | ((code >> 12U) & 0x3FU));
      out += static_cast<char>(0x80 | ((code >> 6U) & 0x3FU));
      out += static_cast<char>(0x80 | (code & 0x3FU));
    }
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?; integers as the full parser types them:
  // negative ones signed, the others unsigned.
  bool read_number(Json& out) {
    const char* start = at_;
    const bool negative = at_ != end_ && *at_ == '-';
    if (negative) ++at_;
    if (at_ == end_ || !is_digit(*at_)) return false;
    // A leading zero takes no more digits: in "01" the number ends after the 0, and the '1' then
    // fails the caller's check.
    if (*at_ == '0') {
      ++at_;
    } else {
      skip_digits();
    }
    bool integer = true;
    if (at_ != end_ && *at_ == '.') {
      integer = false;
      ++at_;
      if (at_ == end_ || !is_digit(*at_)) return false;
      skip_digits();
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      integer = false;
      ++at_;
      if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      if (at_ == end_ || !is_digit(*at_)) return false;
      skip_digits();
    }
    // from_chars reports out of range for a value beyond the type, such as 18446744073709551616,
    // and the reader gives up.
    if (integer && negative) return convert<std::int64_t>(start, out);
    if (integer) return convert<std::uint64_t>(start, out);
    double value = 0;
    const auto [stop, error] = std::from_chars(start, at_, value);
    // A value too large for a double, such as 1e400, is refused here.
    if (error != std::errc{} || stop != at_ || !std::isfinite(value)) return false;
    out = value;
    return true;
  }

  template <typename Integer>
  bool convert(const char* start, Json& out) const {
    Integer value = 0;
    const auto [stop, error] = std::from_chars(start, at_, value);
    if (error != std::errc{} || stop != at_) return false;
    out = value;
    return true;
  }

  bool read_literal(std::string_view word, Json value, Json& out) {
    // The length check comes first, so the comparison never reads past end_; "tru" at the end of
    // the text fails.
    if (static_cast<std::size_t>(end_ - at_) < word.size() ||
        std::string_view(at_, word.size()) != word) {
      return false;
    }
    at_ += word.size();
    out = std::move(value);
    return true;
  }

  static bool is_digit(char c) { return c >= '0' && c <= '9'; }
  void skip_digits() {
    while (at_ != end_ && is_digit(*at_)) ++at_;
  }
  void skip_space() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r')) ++at_;
  }

  const char* at_;
  const char* end_;
};

}  // namespace

std::optional<Json> read_plain_json(std::string_view text) { return PlainReader(text).read(); }

}  // namespace ostrel::base
