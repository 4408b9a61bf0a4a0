/*
 * Drives the parse. run feeds each byte of input_ to step, which picks the handler for state_.
 * Handlers move state_, gather text in buffer_ and fill url_. pointer_ is the shared cursor: a
 * handler decrements it to have the next state reread the same byte, increments it to skip one
 * byte, or sets it to -1 to start again from the first byte. base_, when not null, supplies the
 * scheme, authority, path and query for relative input. The first Failure ends the parse with its
 * message.
 */
#include "base/url/url_state_machine.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/url/host.hpp"
#include "base/url/percent_encoding.hpp"
#include "base/url/special_schemes.hpp"
#include "base/url/url_path.hpp"

namespace ostrel::base::url_internal {
namespace {

// Failures are string_views, so these messages must be static to outlive the step that returns
// them.
constexpr std::string_view MISSING_SCHEME = "relative URL without a base";
constexpr std::string_view MISSING_HOST = "missing host";
constexpr std::string_view INVALID_PORT = "invalid port";
constexpr std::string_view PORT_OUT_OF_RANGE = "port out of range";

constexpr std::uint32_t MAX_PORT = 65535;

bool is_ascii_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(int c) { return c >= '0' && c <= '9'; }
// Only ASCII capitals move, by 32: 'A' (65) becomes 'a' (97).
char ascii_lower(int c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); }

}  // namespace

UrlStateMachine::UrlStateMachine(std::string input, const UrlComponents* base)
    : input_(std::move(input)), base_(base) {}

tl::expected<UrlComponents, std::string> UrlStateMachine::run() {
  const auto size = static_cast<std::ptrdiff_t>(input_.size());
  // pointer_ is checked after each step, so END is stepped at least once. A handler that rereads
  // at END gets END again. Empty input steps END once and returns an empty url_.
  for (pointer_ = 0;; ++pointer_) {
    if (const Failure failure = step(at(pointer_))) {
      // The view is copied here because it may point into host_error_.
      return tl::unexpected(std::string(*failure));
    }
    if (pointer_ >= size) {
      return std::move(url_);
    }
  }
}

int UrlStateMachine::at(std::ptrdiff_t index) const {
  if (index < 0 || index >= static_cast<std::ptrdiff_t>(input_.size())) {
    return END;
  }
  // The cast through unsigned char keeps bytes 0x80 to 0xFF at 128 to 255, apart from END (-1).
  return static_cast<unsigned char>(input_[static_cast<std::size_t>(index)]);
}

std::string_view UrlStateMachine::rest() const {
  const std::string_view input(input_);
  // pointer_ of -1 gives the whole input; a pointer_ past the end gives an empty view.
  return pointer_ < 0 ? input
                      : input.substr(std::min(static_cast<std::size_t>(pointer_), input.size()));
}

void UrlStateMachine::set_scheme(std::string scheme) {
  url_.scheme = std::move(scheme);
  // special_ must follow every scheme change, because is_slash and several states read it.
  special_ = is_special_scheme(url_.scheme);
}

// base_ must be non-null; only states reached with a base call this.
void UrlStateMachine::copy_authority_from_base() {
  url_.username = base_->username;
  url_.password = base_->password;
  url_.host = base_->host;
  url_.port = base_->port;
}

void UrlStateMachine::start_query() {
  url_.query.emplace();
  state_ = State::query;
}

void UrlStateMachine::start_fragment() {
  url_.fragment.emplace();
  state_ = State::fragment;
}

UrlStateMachine::Failure UrlStateMachine::step(int c) {
  switch (state_) {
    case State::scheme_start:
      return scheme_start(c);
    case State::scheme:
      return scheme(c);
    case State::no_scheme:
      return no_scheme(c);
    case State::special_relative_or_authority:
      return special_relative_or_authority(c);
    case State::path_or_authority:
      return path_or_authority(c);
    case State::relative:
      return relative(c);
    case State::relative_slash:
      return relative_slash(c);
    case State::special_authority_slashes:
      return special_authority_slashes(c);
    case State::special_authority_ignore_slashes:
      return special_authority_ignore_slashes(c);
    case State::authority:
      return authority(c);
    case State::host:
      return host(c);
    case State::port:
      return port(c);
    case State::file:
      return file(c);
    case State::file_slash:
      return file_slash(c);
    case State::file_host:
      return file_host(c);
    case State::path_start:
      return path_start(c);
    case State::path:
      return path(c);
    case State::opaque_path:
      return opaque_path(c);
    case State::query:
      return query(c);
    case State::fragment:
      return fragment(c);
  }
  return std::nullopt;
}

UrlStateMachine::Failure UrlStateMachine::scheme_start(int c) {
  if (is_ascii_alpha(c)) {
    buffer_ += ascii_lower(c);
    state_ = State::scheme;
  } else {
    state_ = State::no_scheme;
    // A non-letter first byte means no scheme; the byte is read again in no_scheme.
    --pointer_;
  }
  return std::nullopt;
}

UrlStateMachine::Failure UrlStateMachine::scheme(int c) {
  if (is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.') {
    buffer_ += ascii_lower(c);
  } else if (c == ':') {
    set_scheme(std::move(buffer_));
    buffer_.clear();
    if (url_.scheme == "file") {
      state_ = State::file;
    } else if (special_ && base_ != nullptr && base_->scheme == url_.scheme) {
      state_ = State::special_relative_or_authority;
    } else if (special_) {
      state_ = State::special_authority_slashes;
    } else if (next() == '/') {
      state_ = State::path_or_authority;
      // Skips the '/' that next() looked at.
      ++pointer_;
    } else {
      // Non-special scheme with no following slash, as in "mailto:x".
      url_.has_opaque_path = true;
      state_ = State::opaque_path;
    }
  } else {
    // Any other byte means the text was not a scheme after all. -1 plus the loop's increment
    // restarts at byte 0 in no_scheme.
    buffer_.clear();
    state_ = State::no_scheme;
    pointer_ = -1;
  }
  return std::nullopt;
}

UrlStateMachine::Failure UrlStateMachine::no_scheme(int c) {
  // Without a base every input fails here. A base with an opaque path accepts only fragment-only
  // input such as "#x".
  if (base_ == nullptr || (base_->has_opaque_path && c != '#')) {
    return MISSING_SCHEME;
  }
  if (base_->has_opaque_path) {
    set_scheme(base_->scheme);
    url_.path = base_->path;
    url_.has_opaque_path = true;
    url_.query = base_->query;
    // The '#' is consumed here and not read again.
    start_fragment();
  } else {
    state_ = base_->scheme == "file" ? State::file : State::relative;
    --pointer_;
  }
  return std::nullopt;
}

UrlStateMachine::Failure UrlStateMachine::special_relative_or_authority(int c) {
  if (c == '/' && next() == '/') {
    state_ = State::special_authority_ignore_slashes;
    ++pointer_;
  } else {
    state_ = State::relative;
    --pointer_;
  }
  return std::nullopt;
}

UrlStateMachine::Failure UrlStateMachine::path_or_authority(int c) {
  if (c == '/') {
    state_ = State::authority;
  } else {
    state_ = State::path;
    --pointer_;
  }
  return std::nullopt;
}

UrlStateMachine::Failure UrlStateMachine::relative(int c) {
  set_scheme(base_->scheme);
  if (is_slash(c)) {
    state_ = State::relative_slash;
    return std::nullopt;
  }
  copy_authority_from_base();
  url_.path = base_->path;
  url_.query = base_->query;
  // END leaves an exact copy of the base. Any other byte drops the query and shortens the path
  // before the path state reads it.
  if (c == '?') {
    start_query();
  } else if (c == '#') {
    start_fragment();
  } else if (c != END) {
    url_.query.reset();
    shorten_path(url_.path, url_.scheme);
    state_ = State::path;
    --pointer_;
  }
  return std::nullopt;
}

UrlStateMachine::Failure UrlStateMachine::relative_slash(int c) {
  if (special_ && is_slash(c)) {
    state_ = State::special_authority_ignore_slashes;
  } else if (c == '/') {
    state_ = State::authority;
  } else {
    // A single slash keeps the base's authority but not its path.
    copy_authority_from_base();
    state_ = State::path;
    --pointer_;
  }
  return std::nullopt;
}

UrlStateMachine::Failure UrlStateMachine::special_authority_slashes(int c) {
  state_ = State::special_authority_ignore_slashes;
  // Consumes "//" when present; otherwise the byte is reread, so "http:x" still reaches authority.
  if (c == '/' && next() == '/') {
    ++pointer_;
  } else {
    --pointer_;
  }
  return std::nullopt;
}

UrlStateMachine::Failure UrlStateMachine::special_authority_ignore_slashes(int c) {
  // Slashes and backslashes in any number are skipped, so "http:\\\\h" parses.
  if (c != '/' && c != '\\') {
    state_ = State::authority;
    --pointer_;
  }
  return std::nullopt;
}

UrlStateMachine::Failure UrlStateMachine::authority(int c) {
  if (c == '@') {
    // A second '@' means the earlier one belonged to the userinfo, so it is kept escaped. "a@b@h"
    // puts 'a', the escaped '@' and 'b' in the username.
    if (at_sign_seen_) {
      buffer_.insert(0, "%40");
    }
    at_sign_seen_ = true;
    for (const char byte : buffer_) {
      // Only the first ':' splits username from password; later ones are encoded into the
      // password.
      if (byte == ':' && !password_token_seen_) {
        password_token_seen_ = true;
        continue;
      }
      append_percent_encoded(password_token_seen_ ? url_.password : url_.username,
                             static_cast<unsigned char>(byte), EncodeSet::userinfo);
    }
    buffer_.clear();
  } else if (c == END || is_slash(c) || c == '?' || c == '#') {
    // "user@" with nothing after it has no host.
    if (at_sign_seen_ && buffer_.empty()) {
      return MISSING_HOST;
    }
    pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
    buffer_.clear();
    state_ = State::host;
  } else {
    buffer_ += static_cast<char>(c);
  }
  return std::nullopt;
}

UrlStateMachine::Failure UrlStateMachine::take_host_from_buffer() {
  auto parsed = parse_host(buffer_, !special_);
  if (!parsed) {
    // The error is kept in a member so the returned view stays valid.
    host_error_ = std::move(parsed.error());
    return host_error_;
  }
  url_.host = std::move(*parsed);
  buffer_.clear();
  return std::nullopt;
}

UrlStateMachine::Failure UrlStateMachine::host(int c) {
  // Colons inside brackets, as in "[::1]", stay part of the host.
  if (c == ':' && !inside_brackets_) {
    if (buffer_.empty()) {
      return MISSING_HOST;
    }
    state_ = State::port;
    return take_host_from_buffer();
  }
  if (c == END || is_slash(c) || c == '?' || c == '#') {
    --pointer_;
    // Only special schemes require a non-empty host here.
    if (special_ && buffer_.empty()) {
      return MISSING_HOST;
    }
    state_ = State::path_start;
    return take_host_from_buffer();
  }
  if (c == '[') {
    inside_brackets_ = true;
  } else if (c == ']') {
    inside_brackets_ = false;
  }
  buffer_ += static_cast<char>(c);
  return std::nullopt;
}

UrlStateMachine::Failure UrlStateMachine::port(int c) {
  if (is_ascii_digit(c)) {
    buffer_ += static_cast<char>(c);
    return std::nullopt;
  }
  if (c != END && !is_slash(c) && c != '?' && c != '#') {
    return INVALID_PORT;
  }
  if (!buffer_.empty()) {
    std::uint32_t value = 0;
    for (const char digit : buffer_) {
      // Checking after each digit stops the value before it can wrap. "65536" fails at its fifth
      // digit, while "0080" gives 80.
      value = value * 10 + static_cast<std::uint32_t>(digit - '0');
      if (value > MAX_PORT) {
        return PORT_OUT_OF_RANGE;
      }
    }
    const auto port_number = static_cast<std::uint16_t>(value);
    url_.port = default_port(url_.scheme) == port_number
                    ? std::nullopt
                    : std::optional<std::uint16_t>(port_number);
    buffer_.clear();
  }
  // "h:" with no digits leaves the port unset.
  state_ = State::path_start;
  --pointer_;
  return std::nullopt;
}

}  // namespace ostrel::base::url_internal
