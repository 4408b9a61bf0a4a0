#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "base/url/url_components.hpp"

namespace ostrel::base::url_internal {

// The states of the basic URL parser, run over preprocessed input one byte at a time. Every
// byte above 0x7F is percent-encoded or handed to the host parser whole, so bytes of UTF-8
// stand in for code points.
class UrlStateMachine {
 public:
  UrlStateMachine(std::string input, const UrlComponents* base);

  tl::expected<UrlComponents, std::string> run();

 private:
  enum class State {
    scheme_start,
    scheme,
    no_scheme,
    special_relative_or_authority,
    path_or_authority,
    relative,
    relative_slash,
    special_authority_slashes,
    special_authority_ignore_slashes,
    authority,
    host,
    port,
    file,
    file_slash,
    file_host,
    path_start,
    path,
    opaque_path,
    query,
    fragment,
  };

  // The reason a step failed, or nothing when parsing goes on.
  using Failure = std::optional<std::string_view>;

  static constexpr int END = -1;

  int at(std::ptrdiff_t index) const;
  int next() const { return at(pointer_ + 1); }
  std::string_view rest() const;
  bool is_slash(int c) const { return c == '/' || (special_ && c == '\\'); }
  void set_scheme(std::string scheme);
  void copy_authority_from_base();
  void start_query();
  void start_fragment();
  Failure take_host_from_buffer();

  Failure step(int c);
  Failure scheme_start(int c);
  Failure scheme(int c);
  Failure no_scheme(int c);
  Failure special_relative_or_authority(int c);
  Failure path_or_authority(int c);
  Failure relative(int c);
  Failure relative_slash(int c);
  Failure special_authority_slashes(int c);
  Failure special_authority_ignore_slashes(int c);
  Failure authority(int c);
  Failure host(int c);
  Failure port(int c);
  Failure file(int c);
  Failure file_slash(int c);
  Failure file_host(int c);
  Failure path_start(int c);
  Failure path(int c);
  Failure opaque_path(int c);
  Failure query(int c);
  Failure fragment(int c);

  std::string input_;
  const UrlComponents* base_;
  UrlComponents url_;
  State state_ = State::scheme_start;
  std::ptrdiff_t pointer_ = 0;
  std::string buffer_;
  std::string host_error_;
  bool special_ = false;
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;
};

}  // namespace ostrel::base::url_internal
