#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/url/url.hpp"
#include "shell/icon.hpp"

namespace ostrel::shell {

// What the gate knows of one page call: the command key as sent, the label of the calling
// window, and the calling page's origin as the engine reports it ("https://host:port").
struct GateRequest {
  std::string_view command;
  std::string_view window_label;
  std::string_view origin;
};
// True admits the call.
using Gate = std::function<bool(const GateRequest& request)>;

// A certificate that a test or demo build trusts for one host, besides the system's.
struct TrustedCertificate {
  std::filesystem::path pem_file;
  std::string host;  // without port
};

// What the shell takes from the application's configuration.
struct ShellContext {
  // Names the per-user folders and the web-view profile.
  std::string identifier{};
  // The product's name and version, as pages may read them.
  std::string name{};
  std::string version{};
  // The front end's address: the hosted origin's root.
  std::optional<base::Url> frontend_url{};
  std::optional<Icon> default_window_icon{};
  Gate gate{};
  // Honoured only by builds configured with a trusted test certificate.
  std::optional<TrustedCertificate> trusted_certificate{};
};

}  // namespace ostrel::shell
