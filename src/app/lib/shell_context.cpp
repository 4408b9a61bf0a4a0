/*
 * Translates the AppContext into the shell's context: identity, package name and version string,
 * frontend address, default icon, an access gate made from the access rules and the frontend
 * address, and an optional trusted certificate.
 */
#include "app/lib/shell_context.hpp"

#include <string>

#include "app/context/gate.hpp"
#include "app/context/trusted_certificate.hpp"
#include "app/main_window/app_url.hpp"

namespace ostrel::app {

std::optional<shell::TrustedCertificate> trusted_test_certificate() {
  // An empty compiled-in certificate means there is none.
  if (build_config::TRUSTED_TEST_CERT.empty()) return std::nullopt;
  // The certificate is bound to app_url's host, or to an empty host name when that URL has no
  // host.
  return shell::TrustedCertificate{std::string(build_config::TRUSTED_TEST_CERT),
                                   std::string(app_url().host().value_or(""))};
}

shell::ShellContext make_shell_context(const AppContext& context) {
  shell::ShellContext shell_context;
  shell_context.identifier = context.config.identity.identifier;
  shell_context.name = context.package_info.name;
  shell_context.version = context.package_info.version.to_string();
  shell_context.frontend_url = context.config.frontend.frontend_address;
  shell_context.default_window_icon = context.default_window_icon;
  shell_context.gate = make_gate(context.access_rules, context.config.frontend.frontend_address);
  shell_context.trusted_certificate = trusted_test_certificate();
  return shell_context;
}

}  // namespace ostrel::app
