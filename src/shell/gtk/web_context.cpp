/*
 * Builds the shell's WebKit web context. A website data manager is rooted at the given data and
 * cache folders, a context is made over it with the web-process sandbox on, and, while the sandbox
 * is on, the runtime folder the sandbox needs is checked first. In a build with
 * OSTREL_TRUSTS_TEST_CERTIFICATE, one PEM certificate is also allowed for its host. Failures come
 * back as error strings, and the GObjectPtr holders release whatever was made on the way out.
 */
#include "shell/gtk/web_context.hpp"

#include <fmt/format.h>

#include <utility>

#include "base/log/log.hpp"
#include "shell/gtk/sandbox_sockets.hpp"
#include "shell/log_target.hpp"

namespace ostrel::shell::gtk {
namespace {

#ifdef OSTREL_TRUSTS_TEST_CERTIFICATE
constexpr std::string_view TEST_CERTIFICATE_UNREADABLE =
    "could not read the test certificate {}: {}";

Result<void> trust_test_certificate(WebKitWebContext* web_context,
                                    const TrustedCertificate& trusted) {
  GError* error = nullptr;
  GObjectPtr<GTlsCertificate> certificate = GObjectPtr<GTlsCertificate>::adopt(
      g_tls_certificate_new_from_file(trusted.pem_file.c_str(), &error));
  // The call returns null and may set error; the message is copied into reason before
  // g_clear_error frees it.
  if (!certificate) {
    std::string reason = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    return tl::unexpected(
        fmt::format(TEST_CERTIFICATE_UNREADABLE, trusted.pem_file.string(), reason));
  }
  webkit_web_context_allow_tls_certificate_for_host(web_context, certificate.get(),
                                                    trusted.host.c_str());
  return {};
}
#endif

}  // namespace

Result<GObjectPtr<WebKitWebContext>> create_web_context(const ShellContext& context,
                                                        const std::filesystem::path& data_dir,
                                                        const std::filesystem::path& cache_dir) {
  auto manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr));
  auto web_context = GObjectPtr<WebKitWebContext>::adopt(
      webkit_web_context_new_with_website_data_manager(manager.get()));
  webkit_web_context_set_sandbox_enabled(web_context.get(), TRUE);
  // Found here rather than by the engine, which aborts the program when the web process cannot
  // start. The engine takes the folder from GLib, which falls back to the cache folder.
  if (webkit_web_context_get_sandbox_enabled(web_context.get())) {
    // A result that tests true carries the error text, and creation stops there with it.
    if (auto error = runtime_folder_error(g_get_user_runtime_dir())) {
      return tl::unexpected(std::move(*error));
    }
  }
#ifdef OSTREL_TRUSTS_TEST_CERTIFICATE
  if (context.trusted_certificate) {
    if (auto trusted = trust_test_certificate(web_context.get(), *context.trusted_certificate);
        !trusted) {
      return tl::unexpected(trusted.error());
    }
  }
#else
  // Without the build option the certificate is only logged and skipped, so the context is still
  // created.
  if (context.trusted_certificate) {
    OSTREL_LOG_WARN(SHELL_LOG, "this build trusts no extra certificate; ignoring {}",
                    context.trusted_certificate->pem_file.string());
  }
#endif
  return web_context;
}

}  // namespace ostrel::shell::gtk
