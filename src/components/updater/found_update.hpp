#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tl/expected.hpp>
#include <vector>

#include "base/semver/semver.hpp"
#include "base/url/url.hpp"
#include "components/updater/http_client.hpp"
#include "components/updater/updater_settings.hpp"

namespace ostrel::components::updater {

// The installer is held whole in memory; this bounds it well above any installer this
// program ships (the program with its companion programs), and well below what a desktop
// machine can spare.
inline constexpr std::size_t MAX_DOWNLOAD_SIZE = 512 * 1024 * 1024;

// A newer release that a check found, with everything the download and the installation need.
// A cycle asks, in this order: whether it can be installed here, the download (which ends with
// the signature check), the signature check again, and the installation.
class FoundUpdate {
 public:
  FoundUpdate(std::shared_ptr<const UpdaterContext> context, base::SemVer version,
              base::Url download_url, std::string signature, std::optional<std::string> notes,
              std::optional<std::string> pub_date);

  // In standard semantic-version form: a leading "v" of the feed does not reach it.
  const std::string& version() const { return version_text_; }
  const std::string& current_version() const { return current_version_text_; }
  const base::Url& download_url() const { return download_url_; }
  const std::string& signature() const { return signature_; }
  const std::optional<std::string>& notes() const { return notes_; }
  const std::optional<std::string>& pub_date() const { return pub_date_; }

  // Whether this installation can put the release in place, asked before the download so
  // that an update that could never be installed is neither fetched nor offered. Here the new
  // executable replaces the running one, so its folder must be writable by this user.
  tl::expected<void, std::string> check_installable() const;

  // The installer, already verified against the signature.
  tl::expected<std::vector<std::uint8_t>, std::string> download(
      const ChunkCallback& on_chunk, const std::function<void()>& on_finish) const;

  // The update signature check that ends the download.
  tl::expected<void, std::string> verify(std::span<const std::uint8_t> bytes) const;

  // Runs the before-exit hook and installs. A new executable is written beside the running
  // one, the hook runs, and it takes the running one's place; the call returns and the caller
  // then restarts the program. A Windows installer is started instead, which ends the program
  // where one can start.
  tl::expected<void, std::string> install(std::span<const std::uint8_t> bytes) const;

 private:
  std::shared_ptr<const UpdaterContext> context_;
  std::string version_text_;
  std::string current_version_text_;
  base::Url download_url_;
  std::string signature_;
  std::optional<std::string> notes_;
  std::optional<std::string> pub_date_;
};

}  // namespace ostrel::components::updater
