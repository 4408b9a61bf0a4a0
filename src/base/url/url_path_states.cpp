/*
 * The file, path, query and fragment states of UrlStateMachine, each fed one byte c, or END once
 * the input runs out. A state passes control by setting state_; decrementing pointer_ makes run's
 * loop hand the same byte to the new state. buffer_ gathers a file host or one path segment until
 * a terminator commits it to url_.host or url_.path. Query and fragment bytes go straight into
 * url_.query and url_.fragment, so start_query or start_fragment must have emplaced them first.
 * Only file_host can fail, and only when host parsing fails.
 */
#include "base/url/host.hpp"
#include "base/url/percent_encoding.hpp"
#include "base/url/url_path.hpp"
#include "base/url/url_state_machine.hpp"

namespace ostrel::base::url_internal {

UrlStateMachine::Failure UrlStateMachine::file(int c) {
  set_scheme("file");
  // Every file URL gets an empty host from the start; file_host or a file base may replace it.
  url_.host.emplace();
  if (c == '/' || c == '\\') {
    state_ = State::file_slash;
    return std::nullopt;
  }
  state_ = State::path;
  // With no file base to inherit from, the byte is read again as the first byte of the path.
  if (base_ == nullptr || base_->scheme != "file") {
    --pointer_;
    return std::nullopt;
  }
  // The URL starts as a copy of the base. '?' replaces only the query, '#' keeps the query, and
  // END keeps everything.
  url_.host = base_->host;
  url_.path = base_->path;
  url_.query = base_->query;
  if (c == '?') {
    start_query();
  } else if (c == '#') {
    start_fragment();
  } else if (c != END) {
    url_.query.reset();
    // rest() begins at c. Input that starts with a drive letter drops the whole base path; any
    // other input shortens it before the path is appended.
    if (starts_with_windows_drive_letter(rest())) {
      url_.path.clear();
    } else {
      shorten_path(url_.path, url_.scheme);
    }
    --pointer_;
  }
  return std::nullopt;
}

UrlStateMachine::Failure UrlStateMachine::file_slash(int c) {
  if (c == '/' || c == '\\') {
    state_ = State::file_host;
    return std::nullopt;
  }
  // A single slash with a file base keeps the base host. A base drive-letter segment is carried
  // over unless the input has its own, so "/x" gets "/" plus that segment in front.
  if (base_ != nullptr && base_->scheme == "file") {
    url_.host = base_->host;
    const std::string_view base_drive = first_path_segment(base_->path);
    if (!starts_with_windows_drive_letter(rest()) &&
        is_normalized_windows_drive_letter(base_drive)) {
      url_.path = '/';
      url_.path += base_drive;
    }
  }
  state_ = State::path;
  --pointer_;
  return std::nullopt;
}

UrlStateMachine::Failure UrlStateMachine::file_host(int c) {
  if (c != END && c != '/' && c != '\\' && c != '?' && c != '#') {
    buffer_ += static_cast<char>(c);
    return std::nullopt;
  }
  // The terminator is read again by whichever state comes next.
  --pointer_;
  if (is_windows_drive_letter(buffer_)) {
    // The drive letter stays in the buffer and becomes the first path segment.
    state_ = State::path;
    return std::nullopt;
  }
  state_ = State::path_start;
  if (buffer_.empty()) {
    url_.host.emplace();
    return std::nullopt;
  }
  if (const Failure failure = take_host_from_buffer()) {
    return failure;
  }
  // "localhost" is stored as the empty host.
  if (url_.host == "localhost") {
    url_.host.emplace();
  }
  return std::nullopt;
}

UrlStateMachine::Failure UrlStateMachine::path_start(int c) {
  // Special schemes always enter path and consume one leading slash or backslash. For other
  // schemes, END leaves the path empty.
  if (special_) {
    state_ = State::path;
    if (c != '/' && c != '\\') {
      --pointer_;
    }
  } else if (c == '?') {
    start_query();
  } else if (c == '#') {
    start_fragment();
  } else if (c != END) {
    state_ = State::path;
    if (c != '/') {
      --pointer_;
    }
  }
  return std::nullopt;
}

UrlStateMachine::Failure UrlStateMachine::path(int c) {
  const bool slash = is_slash(c);
  if (c != END && !slash && c != '?' && c != '#') {
    append_percent_encoded(buffer_, static_cast<unsigned char>(c), EncodeSet::path);
    return std::nullopt;
  }
  // A dot segment at a terminator other than a slash still leaves a trailing '/', so "a/.." at the
  // end gives a path ending in '/'.
  if (is_double_dot_segment(buffer_)) {
    shorten_path(url_.path, url_.scheme);
    if (!slash) {
      url_.path += '/';
    }
  } else if (is_single_dot_segment(buffer_)) {
    if (!slash) {
      url_.path += '/';
    }
  } else {
    // The first segment of a file path, "C|", is stored as "C:".
    if (url_.scheme == "file" && url_.path.empty() && is_windows_drive_letter(buffer_)) {
      buffer_[1] = ':';
    }
    url_.path += '/';
    url_.path += buffer_;
  }
  buffer_.clear();
  if (c == '?') {
    start_query();
  } else if (c == '#') {
    start_fragment();
  }
  return std::nullopt;
}

UrlStateMachine::Failure UrlStateMachine::opaque_path(int c) {
  if (c == '?') {
    start_query();
  } else if (c == '#') {
    start_fragment();
  } else if (c == ' ') {
    // A space right before the query or fragment is encoded so that removing them later
    // cannot leave the path ending in a space.
    const int following = next();
    url_.path += following == '?' || following == '#' ? "%20" : " ";
  } else if (c != END) {
    // Opaque paths are never split into segments and escape only C0 controls.
    append_percent_encoded(url_.path, static_cast<unsigned char>(c), EncodeSet::c0_control);
  }
  return std::nullopt;
}

UrlStateMachine::Failure UrlStateMachine::query(int c) {
  if (c == '#') {
    start_fragment();
  } else if (c != END) {
    // Special schemes use a wider encode set for the query.
    append_percent_encoded(*url_.query, static_cast<unsigned char>(c),
                           special_ ? EncodeSet::special_query : EncodeSet::query);
  }
  return std::nullopt;
}

UrlStateMachine::Failure UrlStateMachine::fragment(int c) {
  if (c != END) {
    append_percent_encoded(*url_.fragment, static_cast<unsigned char>(c), EncodeSet::fragment);
  }
  return std::nullopt;
}

}  // namespace ostrel::base::url_internal
