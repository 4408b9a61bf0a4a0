#include "components/updater/system_proxy.hpp"

#include <gio/gio.h>

#include <array>
#include <memory>

#include "base/log/log.hpp"
#include "components/updater/updater_log.hpp"

namespace ostrel::components::updater {
namespace {

constexpr std::string_view DIRECT = "direct://";
// GIO names a SOCKS proxy of unknown version "socks"; version 5 is what such servers speak.
constexpr std::string_view GIO_SOCKS = "socks://";
// The resolver of glib-networking that reads the desktop's proxy settings and nothing else.
// GIO's default resolver is not asked: it is chosen once per process, and where it is
// libproxy it reads the proxy variables again, which would send an https request through
// HTTP_PROXY after the variables' own rules said no proxy.
constexpr const char* DESKTOP_RESOLVER = "gnome";
// Creating that resolver without its schemas ends the process.
constexpr std::array<const char*, 5> DESKTOP_PROXY_SCHEMAS = {
    "org.gnome.system.proxy", "org.gnome.system.proxy.http", "org.gnome.system.proxy.https",
    "org.gnome.system.proxy.ftp", "org.gnome.system.proxy.socks"};

struct StrvFree {
  void operator()(gchar** strings) const { g_strfreev(strings); }
};
struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using ResolverPtr = std::unique_ptr<GProxyResolver, ObjectUnref>;

bool desktop_proxy_schemas_installed() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (source == nullptr) return false;
  for (const char* id : DESKTOP_PROXY_SCHEMAS) {
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, id, TRUE);
    if (schema == nullptr) return false;
    g_settings_schema_unref(schema);
  }
  return true;
}

// A new resolver over the desktop's settings, so every request sees their current values;
// none where GIO says this desktop's settings are not the ones it reads.
ResolverPtr desktop_resolver() {
  // GIO registers its extension points when it first loads its modules.
  g_vfs_get_default();
  GIOExtensionPoint* point = g_io_extension_point_lookup(G_PROXY_RESOLVER_EXTENSION_POINT_NAME);
  GIOExtension* extension =
      point ? g_io_extension_point_get_extension_by_name(point, DESKTOP_RESOLVER) : nullptr;
  if (extension == nullptr || !desktop_proxy_schemas_installed()) return nullptr;
  ResolverPtr resolver(
      G_PROXY_RESOLVER(g_object_new(g_io_extension_get_type(extension), nullptr)));
  if (!g_proxy_resolver_is_supported(resolver.get())) return nullptr;
  return resolver;
}

}  // namespace

std::optional<std::string> system_proxy_for(const base::Url& url) {
  const ResolverPtr resolver = desktop_resolver();
  if (!resolver) return std::nullopt;
  GError* raw_error = nullptr;
  const std::unique_ptr<gchar*, StrvFree> proxies(
      g_proxy_resolver_lookup(resolver.get(), url.href().c_str(), nullptr, &raw_error));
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
