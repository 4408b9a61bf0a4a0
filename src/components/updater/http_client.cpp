/*
 * Performs one HTTP GET through libcurl and returns the status and whole body, or an error text
 * naming the URL as display_url shows it. http_get makes sure curl is initialised, settles the
 * proxy with choose_proxy, then configures a fresh easy handle whose write callback, receive,
 * appends into a Transfer on http_get's stack. receive never throws; it reports an oversized or
 * unallocatable body through flags in Transfer, which http_get checks after curl_easy_perform and
 * before curl's own result code.
 */
#include "components/updater/http_client.hpp"

#include <curl/curl.h>
#include <fmt/format.h>

#include <memory>
#include <new>

#include "base/environment/environment.hpp"
#include "base/log/log.hpp"
#include "components/updater/display_url.hpp"
#include "components/updater/proxy_rules.hpp"
#include "components/updater/system_proxy.hpp"
#include "components/updater/updater_log.hpp"

namespace ostrel::components::updater {
namespace {

constexpr std::string_view REQUEST_FAILED = "the request to {} failed: {}";
constexpr std::string_view BODY_TOO_LARGE = "the response from {} is larger than {} bytes";
constexpr std::string_view OUT_OF_MEMORY = "there is not enough memory for the response";
constexpr std::string_view CURL_UNAVAILABLE = "libcurl could not be initialised";
constexpr long MAX_REDIRECTS = 10;

struct EasyCleanup {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The function-local static is initialised once per process, so curl_global_init runs on the first
// call only; if it failed, every later call returns false without retrying.
bool curl_ready() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

// The proxy for this request, absent for a direct connection.
tl::expected<std::optional<std::string>, std::string> choose_proxy(const base::Url& url) {
  // The environment's proxy variables are consulted first: GoDirect ends the search, UseProxy
  // names the proxy, and any other choice falls through to the desktop setting from
  // system_proxy_for.
  const auto proxies = read_environment_proxies(base::environment_text);
  const ProxyChoice choice = environment_proxy_choice(proxies, url);
  if (std::holds_alternative<GoDirect>(choice)) return std::nullopt;
  const std::optional<std::string> proxy = std::holds_alternative<UseProxy>(choice)
                                               ? std::get<UseProxy>(choice).proxy
                                               : system_proxy_for(url);
  if (!proxy) return std::nullopt;
  auto normalized = normalize_proxy(*proxy);
  if (!normalized) return tl::unexpected(normalized.error());
  return std::optional<std::string>(std::move(*normalized));
}

// State shared between http_get and receive through CURLOPT_WRITEDATA; receive uses the handle to
// ask for the announced length, and the request for its size limit and progress callback.
struct Transfer {
  CURL* curl = nullptr;
  const HttpRequest* request = nullptr;
  std::vector<std::uint8_t> body;
  bool too_large = false;
  bool out_of_memory = false;
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  const std::size_t length = size * count;
  // The limit counts bytes already held plus this piece, so with a limit of 100 and 90 bytes held
  // a piece of 10 passes and a piece of 11 stops the transfer.
  if (transfer.body.size() + length > transfer.request->max_body_size) {
    transfer.too_large = true;
    // Returning less than the piece's length makes curl abort with a write error, which http_get
    // then reports by the flag rather than by curl's code.
    return 0;
  }
  // Nothing may be thrown through curl.
  try {
    transfer.body.insert(transfer.body.end(), data, data + length);
  } catch (const std::bad_alloc&) {
    transfer.out_of_memory = true;
    return 0;
  }
  if (transfer.request->on_chunk) {
    // Stays -1 when the server sent no Content-Length, and the callback then gets an absent total.
    curl_off_t total = -1;
    curl_easy_getinfo(transfer.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    transfer.request->on_chunk(length,
                               total >= 0 ? std::optional<std::uint64_t>(total) : std::nullopt);
  }
  return length;
}

}  // namespace

tl::expected<HttpResponse, std::string> http_get(const HttpRequest& request,
                                                 const HttpSettings& settings) {
  const std::string shown = display_url(request.url);
  const auto failed = [&](std::string_view reason) {
    return tl::unexpected(fmt::format(REQUEST_FAILED, shown, reason));
  };
  if (!curl_ready()) return failed(CURL_UNAVAILABLE);
  const auto proxy = choose_proxy(request.url);
  if (!proxy) return failed(proxy.error());

  const std::unique_ptr<CURL, EasyCleanup> curl(curl_easy_init());
  if (!curl) return failed(CURL_UNAVAILABLE);
  CURL* handle = curl.get();
  const std::string accept = "Accept: " + request.accept;
  const std::unique_ptr<curl_slist, ListFree> headers(curl_slist_append(nullptr, accept.c_str()));
  Transfer transfer{handle, &request, {}, false, false};
  char error_text[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(handle, CURLOPT_URL, request.url.href().c_str());
  curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
  // An https request is never sent on over plain http.
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR,
                   request.url.scheme() == "https" ? "https" : "http,https");
  curl_easy_setopt(handle, CURLOPT_USERAGENT, USER_AGENT.data());
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  if (settings.extra_trusted_certificate) {
    curl_easy_setopt(handle, CURLOPT_CAINFO, settings.extra_trusted_certificate->c_str());
  }
  // Set even when empty, so that curl reads no proxy variable of its own.
  curl_easy_setopt(handle, CURLOPT_PROXY, proxy->value_or("").c_str());
  // An empty no-proxy list stops curl from applying NO_PROXY from the environment, so the bypass
  // decision made in choose_proxy is the only one.
  curl_easy_setopt(handle, CURLOPT_NOPROXY, "");
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(std::chrono::milliseconds(settings.connect_timeout).count()));
  // Aborts when fewer than 1 byte per second arrives for the whole stall window; curl reads
  // LOW_SPEED_TIME as seconds.
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME,
                   static_cast<long>(settings.stall_timeout.count()));
  // Lets curl refuse a response whose announced length already exceeds the limit before any of it
  // arrives; bodies without an announced length are stopped in receive instead.
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(request.max_body_size));
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, receive);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);

  OSTREL_LOG_DEBUG(UPDATER_LOG, "GET {}{}", shown, *proxy ? " through a proxy" : "");
  const CURLcode result = curl_easy_perform(handle);
  // Checked before result because a stop in receive surfaces as a generic write error; both kinds
  // of refusal give the same message.
  if (transfer.too_large || result == CURLE_FILESIZE_EXCEEDED) {
    return tl::unexpected(fmt::format(BODY_TOO_LARGE, shown, request.max_body_size));
  }
  if (transfer.out_of_memory) return failed(OUT_OF_MEMORY);
  if (result != CURLE_OK) {
    // Prefers curl's detailed buffer text and falls back to the generic text for the code when the
    // buffer stayed empty.
    return failed(error_text[0] != '\0' ? error_text : curl_easy_strerror(result));
  }
  HttpResponse response;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
  response.body = std::move(transfer.body);
  return response;
}

}  // namespace ostrel::components::updater
