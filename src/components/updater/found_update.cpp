/*
 * Carries one found release through its update cycle. check_installable asks whether the running
 * executable's place can be taken. download fetches the installer over HTTP within a size bound
 * and rejects non-2xx answers. verify checks the minisign signature and the version named in its
 * trusted comment, and install chooses between replacing the executable and running a Windows
 * installer by the bytes' format. Settings and the before-exit hook all come from the shared
 * UpdaterContext.
 */
#include "components/updater/found_update.hpp"

#include <fmt/format.h>

#include <string_view>
#include <utility>

#include "base/base64/base64.hpp"
#include "base/log/log.hpp"
#include "base/minisign/minisign.hpp"
#include "components/updater/display_url.hpp"
#include "components/updater/executable_replacement.hpp"
#include "components/updater/installer_format.hpp"
#include "components/updater/signed_version.hpp"
#include "components/updater/updater_log.hpp"
#include "components/updater/windows_installer.hpp"

namespace ostrel::components::updater {
namespace {

constexpr std::string_view NOT_AN_INSTALLER = "the downloaded file is not an installer";
constexpr std::string_view NO_EXECUTABLE = "the running executable's path is unknown";
constexpr std::string_view CANNOT_BE_UPDATED = "this installation cannot be updated: {}";
constexpr std::string_view DOWNLOAD_ACCEPT = "application/octet-stream";
constexpr std::string_view DOWNLOAD_FAILED = "Download request failed with status: {}";
constexpr std::string_view NOT_HTTPS_WARNING =
    "the installer is downloaded from {} without https; only its signature protects it";
constexpr std::string_view VERIFY_FAILED = "the update signature check failed: {}";
constexpr std::string_view BAD_PUBLIC_KEY = "the update public key is not valid Base64";
constexpr std::string_view BAD_SIGNATURE = "the update signature is not valid Base64";

tl::unexpected<std::string> verify_failed(std::string_view reason) {
  return tl::unexpected(fmt::format(VERIFY_FAILED, reason));
}

}  // namespace

// current_version_text_ reads context_ in its own initializer. This works because context_ is
// declared first and so is initialised first; reordering the members would break it.
FoundUpdate::FoundUpdate(std::shared_ptr<const UpdaterContext> context, base::SemVer version,
                         base::Url download_url, std::string signature,
                         std::optional<std::string> notes, std::optional<std::string> pub_date)
    : context_(std::move(context)),
      version_text_(version.to_string()),
      current_version_text_(context_->settings.running_version.to_string()),
      download_url_(std::move(download_url)),
      signature_(std::move(signature)),
      notes_(std::move(notes)),
      pub_date_(std::move(pub_date)) {}

tl::expected<void, std::string> FoundUpdate::check_installable() const {
  const std::filesystem::path& executable = context_->settings.executable;
  if (executable.empty()) {
    return tl::unexpected(fmt::format(CANNOT_BE_UPDATED, NO_EXECUTABLE));
  }
  if (auto replaceable = check_replaceable(executable); !replaceable) {
    return tl::unexpected(fmt::format(CANNOT_BE_UPDATED, replaceable.error()));
  }
  return {};
}

tl::expected<std::vector<std::uint8_t>, std::string> FoundUpdate::download(
    const ChunkCallback& on_chunk, const std::function<void()>& on_finish) const {
  // The scheme check is an exact comparison with "https". Any other scheme is logged, and the
  // download goes ahead anyway.
  if (download_url_.scheme() != "https") {
    OSTREL_LOG_WARN(UPDATER_LOG, NOT_HTTPS_WARNING, display_url(download_url_));
  }
  auto response =
      http_get({download_url_, std::string(DOWNLOAD_ACCEPT), MAX_DOWNLOAD_SIZE, on_chunk},
               context_->settings.http);
  if (!response) return tl::unexpected(response.error());
  // Only statuses 200 to 299 count as success; a 404, for example, ends with "Download request
  // failed with status: 404".
  if (response->status < 200 || response->status > 299) {
    return tl::unexpected(fmt::format(DOWNLOAD_FAILED, response->status));
  }
  // on_finish runs once the body is complete and before verification, so it is called even for an
  // installer that then fails the signature check.
  if (on_finish) on_finish();
  if (auto verified = verify(response->body); !verified) {
    return tl::unexpected(verified.error());
  }
  return std::move(response->body);
}

tl::expected<void, std::string> FoundUpdate::verify(std::span<const std::uint8_t> bytes) const {
  // Both the key and the signature are Base64 text of minisign files. Each decoding or parsing
  // failure is reported under the same verification prefix.
  const auto key_file = base::decode_base64(context_->settings.pubkey);
  if (!key_file) return verify_failed(BAD_PUBLIC_KEY);
  const auto key = base::minisign::parse_public_key(*key_file);
  if (!key) return verify_failed(key.error());
  const auto signature_file = base::decode_base64(signature_);
  if (!signature_file) return verify_failed(BAD_SIGNATURE);
  const auto signature = base::minisign::parse_signature(*signature_file);
  if (!signature) return verify_failed(signature.error());
  if (auto valid = base::minisign::verify(*key, *signature, bytes); !valid) {
    return verify_failed(valid.error());
  }
  // A valid signature is not enough on its own: the signed trusted comment must also name this
  // update's version, as check_signed_version judges it.
  if (auto named = check_signed_version(signature->trusted_comment, version_text_); !named) {
    return verify_failed(named.error());
  }
  return {};
}

// Does not verify the bytes itself; they are expected to have passed download or verify first.
tl::expected<void, std::string> FoundUpdate::install(std::span<const std::uint8_t> bytes) const {
  const UpdaterSettings& settings = context_->settings;
  const auto format = detect_installer_format(bytes);
  if (!format) return tl::unexpected(std::string(NOT_AN_INSTALLER));
  // An ELF image replaces the running executable. Every other recognised format goes to the
  // Windows installer runner, with the format passed along.
  if (*format == InstallerFormat::Elf) {
    if (settings.executable.empty()) return tl::unexpected(std::string(NO_EXECUTABLE));
    return replace_executable(settings.executable, bytes, context_->before_exit);
  }
  return run_windows_installer(
      *format, bytes, {settings.app_name, version_text_, settings.install_mode, settings.args},
      context_->before_exit);
}

}  // namespace ostrel::components::updater
