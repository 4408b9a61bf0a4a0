#include "components/updater/system_proxy.hpp"

#include <gio/gio.h>

#include <memory>

#include "base/log/log.hpp"
#include "components/updater/updater_log.hpp"

namespace ostrel::components::updater {
namespace {

constexpr std::string_view DIRECT = "direct://";
// GIO names a SOCKS proxy of unknown version "socks"; version 5 is what such servers speak.
constexpr std::string_view GIO_SOCKS = "socks://";

struct StrvFree {
  void operator()(gchar** strings) const { g_strfreev(strings); }
};
struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};

}  // namespace

std::optional<std::string> system_proxy_for(const base::Url& url) {
  GProxyResolver* resolver = g_proxy_resolver_get_default();
  GError* raw_error = nullptr;
  const std::unique_ptr<gchar*, StrvFree> proxies(
      g_proxy_resolver_lookup(resolver, url.href().c_str(), nullptr, &raw_error));
  const std::unique_ptr<GError, ErrorFree> error(raw_error);
  if (error) {
    OSTREL_LOG_DEBUG(UPDATER_LOG, "the desktop proxy settings could not be read: {}",
                     error->message);
    return std::nullopt;
  }
  if (!proxies || proxies.get()[0] == nullptr) return std::nullopt;
  // The first entry is the desktop's choice; later ones are fallbacks.
  const std::string_view first = proxies.get()[0];
  if (first == DIRECT) return std::nullopt;
  if (first.starts_with(GIO_SOCKS))
    return "socks5://" + std::string(first.substr(GIO_SOCKS.size()));
  return std::string(first);
}

}  // namespace ostrel::components::updater
