#pragma once

#include <webkit2/webkit2.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "shell/gtk/gobject_ptr.hpp"
#include "shell/result.hpp"

namespace ostrel::shell::gtk {

// HTTP status of an answer on the page-call scheme.
struct Status {
  unsigned code;
  std::string_view reason;
};

inline constexpr Status STATUS_OK{200, "OK"};
inline constexpr Status STATUS_REJECTED{400, "Bad Request"};
inline constexpr Status STATUS_FORBIDDEN{403, "Forbidden"};
inline constexpr Status STATUS_NOT_FOUND{404, "Not Found"};

// One request on the page-call scheme, kept until it is answered, at most once. Main thread;
// released unanswered, it is answered with STATUS_REJECTED on the main thread, so no page
// waits for ever.
class SchemeRequest {
 public:
  explicit SchemeRequest(WebKitURISchemeRequest* request);
  SchemeRequest(SchemeRequest&&) noexcept = default;
  SchemeRequest& operator=(SchemeRequest&&) noexcept = delete;
  SchemeRequest(const SchemeRequest&) = delete;
  SchemeRequest& operator=(const SchemeRequest&) = delete;
  ~SchemeRequest();

  std::string_view method() const;
  // The host part of the address, which names the route ("invoke", "events").
  std::string_view route() const;
  // The path, still percent-encoded.
  std::string_view path() const;
  // The value of a "name=value" pair of the query, as written; empty when there is none.
  std::string_view query_value(std::string_view name) const;
  std::optional<std::string> header(std::string_view name) const;
  WebKitWebView* webview() const;

  // The whole body; an error text when it is larger than the limit or cannot be read.
  Result<std::string> read_body(std::size_t limit) const;

  // A JSON body; the origin, when given, is allowed to read it.
  void answer(Status status, std::string_view json, std::string_view allow_origin);
  // A body that the stream produces as it goes, of unknown length.
  void answer_stream(GInputStream* body, std::string_view content_type,
                     std::string_view allow_origin);
  bool answered() const { return !request_; }

 private:
  void finish(Status status, GInputStream* body, gint64 length, std::string_view content_type,
              std::string_view allow_origin);

  GObjectPtr<WebKitURISchemeRequest> request_;
  std::string uri_;
};

}  // namespace ostrel::shell::gtk
