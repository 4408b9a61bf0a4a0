#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/semver/semver.hpp"
#include "base/url/url.hpp"

namespace ostrel::components::updater {

// How the installer asks the user: "basicUi", "quiet" or "passive" in the configuration.
enum class InstallMode { BasicUi, Quiet, Passive };

// The kind of installer the program was packaged with.
enum class InstallerKind { Nsis, Msi, Deb, Rpm, AppImage, Unknown };

// What the release feed's platform entries are keyed by.
struct Platform {
  std::string target;
  std::string arch;
  InstallerKind installer_kind = InstallerKind::Unknown;
};

// The platform this build runs on: a Linux x86-64 program that replaces its own executable.
Platform this_platform();

// A peer that accepts the connection and then says nothing, or stalls in the middle of a
// body, cannot hold the update task: connecting (TCP and TLS) must end within
// HTTP_CONNECT_TIMEOUT, and a transfer that receives nothing for HTTP_STALL_TIMEOUT is
// dropped. No limit is put on the whole transfer, so a slow but moving download completes.
inline constexpr std::chrono::seconds HTTP_CONNECT_TIMEOUT{30};
inline constexpr std::chrono::seconds HTTP_STALL_TIMEOUT{60};

// What the update component's requests need besides the URL.
struct HttpSettings {
  // Tests shorten these; the program keeps them.
  std::chrono::seconds connect_timeout = HTTP_CONNECT_TIMEOUT;
  std::chrono::seconds stall_timeout = HTTP_STALL_TIMEOUT;
  // Tests and test builds only: a PEM file of certificates trusted in place of the system's
  // bundle file; the system's certificate folder stays trusted. A release build never sets it.
  std::optional<std::filesystem::path> extra_trusted_certificate;
};

struct UpdaterSettings {
  std::vector<base::Url> endpoints;
  std::string pubkey;  // Base64 text of a minisign public-key file
  InstallMode install_mode = InstallMode::Passive;
  base::SemVer running_version;
  std::string app_name;
  std::vector<std::string> args;  // the process's arguments without the program path
  std::filesystem::path executable;
  Platform platform = this_platform();
  HttpSettings http;
};

// Runs just before an installer starts, on the thread that installs.
using BeforeExitHook = std::function<void()>;

// What an updater and the updates it finds are built with.
struct UpdaterContext {
  UpdaterSettings settings;
  BeforeExitHook before_exit;
};

}  // namespace ostrel::components::updater
