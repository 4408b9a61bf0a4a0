/*
 * Wraps a WebKit URI scheme request. It parses route, path and query from the URI kept at
 * construction, reads headers and the body, and answers with a JSON or streamed response. finish
 * is the only place a response is sent, and it clears request_, so the WebKit accessors return
 * empty values afterwards and later answers do nothing. A request destroyed without an answer is
 * rejected with CALL_DROPPED: directly on the main thread, or through an idle callback from other
 * threads. Answers must be given on the main thread.
 */
#include "shell/gtk/ipc/scheme_request.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "shell/gtk/ipc/ipc_protocol.hpp"
#include "shell/main_thread.hpp"

namespace ostrel::shell::gtk {
namespace {

constexpr std::string_view BODY_TOO_LARGE = "the call's payload is larger than {} bytes";
constexpr std::string_view BODY_UNREADABLE = "the call's payload could not be read: {}";
constexpr std::string_view CALL_DROPPED = R"("the shell dropped this call without an answer")";
constexpr std::string_view SCHEME_START = "://";
constexpr std::size_t READ_CHUNK = std::size_t{64} * 1024;

}  // namespace

SchemeRequest::SchemeRequest(WebKitURISchemeRequest* request)
    : request_(GObjectPtr<WebKitURISchemeRequest>::retain(request)) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  // A null URI becomes empty, so route, path and query_value all return empty.
  uri_ = uri != nullptr ? uri : "";
}

SchemeRequest::~SchemeRequest() {
  // An answered request has already cleared request_ and needs nothing here.
  if (!request_) return;
  if (on_main_thread()) {
    // The rejection echoes the request's own Origin so the page can read it.
    const std::string origin = header("Origin").value_or("");
    answer(STATUS_REJECTED, CALL_DROPPED, origin);
    return;
  }
  // WebKit objects belong to the main thread; the answer is given there.
  WebKitURISchemeRequest* raw = request_.get();
  // The extra reference keeps the request alive after request_ drops its own, until the idle
  // callback runs.
  g_object_ref(raw);
  request_.reset();
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* request = static_cast<WebKitURISchemeRequest*>(data);
        { SchemeRequest last(request); }
        g_object_unref(request);
        return G_SOURCE_REMOVE;
      },
      raw);
}

std::string_view SchemeRequest::method() const {
  const char* method =
      request_ ? webkit_uri_scheme_request_get_http_method(request_.get()) : nullptr;
  return method != nullptr ? method : "";
}

std::string_view SchemeRequest::route() const {
  std::string_view rest = uri_;
  const std::size_t start = rest.find(SCHEME_START);
  if (start == std::string_view::npos) return {};
  rest.remove_prefix(start + SCHEME_START.size());
  return rest.substr(0, rest.find_first_of("/?#"));
}

std::string_view SchemeRequest::path() const {
  std::string_view rest = uri_;
  const std::size_t start = rest.find(SCHEME_START);
  if (start == std::string_view::npos) return {};
  rest.remove_prefix(start + SCHEME_START.size());
  const std::size_t slash = rest.find_first_of("/?#");
  // When the authority ends at ?, # or the end of the URI, there is no path.
  if (slash == std::string_view::npos || rest[slash] != '/') return {};
  rest.remove_prefix(slash);
  return rest.substr(0, rest.find_first_of("?#"));
}

std::string_view SchemeRequest::query_value(std::string_view name) const {
  std::string_view rest = uri_;
  const std::size_t question = rest.find('?');
  if (question == std::string_view::npos) return {};
  rest = rest.substr(question + 1);
  rest = rest.substr(0, rest.find('#'));
  while (!rest.empty()) {
    const std::string_view pair = rest.substr(0, rest.find('&'));
    // min stops the last pair, which has no trailing &, from skipping past the end.
    rest.remove_prefix(std::min(rest.size(), pair.size() + 1));
    // The name must match a whole key: for name page, page=ab matches but pages=ab and a bare page
    // do not. The first match wins, and values are returned undecoded.
    if (pair.size() > name.size() && pair.starts_with(name) && pair[name.size()] == '=') {
      return pair.substr(name.size() + 1);
    }
  }
  return {};
}

std::optional<std::string> SchemeRequest::header(std::string_view name) const {
  if (!request_) return std::nullopt;
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request_.get());
  if (headers == nullptr) return std::nullopt;
  const char* value = soup_message_headers_get_one(headers, std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

WebKitWebView* SchemeRequest::webview() const {
  return request_ ? webkit_uri_scheme_request_get_web_view(request_.get()) : nullptr;
}

Result<std::string> SchemeRequest::read_body(std::size_t limit) const {
  std::string body;
  if (!request_) return body;
  auto stream =
      GObjectPtr<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(request_.get()));
  // A request without a body yields an empty string, not an error.
  if (!stream) return body;
  // Left uncleared: a call's body is mostly a few bytes, and clearing the whole chunk cost
  // more than the rest of the call's handling.
  std::array<char, READ_CHUNK> chunk;
  for (;;) {
    gsize read = 0;
    GError* error = nullptr;
    if (!g_input_stream_read_all(stream.get(), chunk.data(), chunk.size(), &read, nullptr,
                                 &error)) {
      std::string reason = error != nullptr ? error->message : "unknown error";
      g_clear_error(&error);
      return tl::unexpected(fmt::format(BODY_UNREADABLE, reason));
    }
    // The limit is checked before appending, so no more than limit bytes are ever kept; with a
    // limit of 100, 90 bytes held and 20 more read, the total of 110 fails.
    if (body.size() + read > limit) {
      return tl::unexpected(fmt::format(BODY_TOO_LARGE, limit));
    }
    body.append(chunk.data(), read);
    // read_all fills the chunk unless the stream ended, so a short read marks the end; a body that
    // is an exact multiple of the chunk size takes one more read that returns zero.
    if (read < chunk.size()) return body;
  }
}

void SchemeRequest::answer(Status status, std::string_view json, std::string_view allow_origin) {
  // g_memory_input_stream_new_from_bytes takes its own reference, so the local one is dropped
  // right after.
  GBytes* bytes = g_bytes_new(json.data(), json.size());
  auto body = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  // JSON answers pass their exact length, while streams pass -1 for an unknown length.
  finish(status, body.get(), static_cast<gint64>(json.size()), JSON_CONTENT_TYPE, allow_origin);
}

void SchemeRequest::answer_stream(GInputStream* body, std::string_view content_type,
                                  std::string_view allow_origin) {
  finish(STATUS_OK, body, -1, content_type, allow_origin);
}

void SchemeRequest::finish(Status status, GInputStream* body, gint64 length,
                           std::string_view content_type, std::string_view allow_origin) {
  OSTREL_ASSERT_MAIN_THREAD();
  // A second answer is ignored, because the first one cleared request_.
  if (!request_) return;
  auto response =
      GObjectPtr<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(body, length));
  webkit_uri_scheme_response_set_status(response.get(), status.code,
                                        std::string(status.reason).c_str());
  // The response's own content type is lost once headers are set, so it goes in with them.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", std::string(content_type).c_str());
  // no-store keeps the answers to page calls out of any cache.
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  // Without an allowed origin no CORS header is sent, and the page cannot read the response.
  if (!allow_origin.empty()) {
    soup_message_headers_replace(headers, "Access-Control-Allow-Origin",
                                 std::string(allow_origin).c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request_.get(), response.get());
  // Clearing request_ marks the request answered, so the destructor sends nothing more.
  request_.reset();
}

}  // namespace ostrel::shell::gtk
