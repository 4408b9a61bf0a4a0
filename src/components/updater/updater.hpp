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

// Runs just before an installer starts, on the thread that installs.
using BeforeExitHook = std::function<void()>;

// The release feed document is small; anything past this is not one.
inline constexpr std::size_t MAX_FEED_SIZE = 4 * 1024 * 1024;
// The installer is held whole in memory; this bounds it well above any installer this
// program ships (the program with its companion programs), and well below what a desktop
// machine can spare.
inline constexpr std::size_t MAX_DOWNLOAD_SIZE = 512 * 1024 * 1024;

struct UpdaterContext {
  UpdaterSettings settings;
  BeforeExitHook before_exit;
};

// A newer release that a check found, with everything the download and the installation need.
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

  // The installer, already verified against the signature.
  tl::expected<std::vector<std::uint8_t>, std::string> download(
      const ChunkCallback& on_chunk, const std::function<void()>& on_finish) const;

  // Whether this installation can put the release in place, asked before the download so
  // that an update that could never be installed is neither fetched nor offered. Here the new
  // executable replaces the running one, so its folder must be writable by this user.
  tl::expected<void, std::string> check_installable() const;

  // The update signature check that ends the download.
  tl::expected<void, std::string> verify(std::span<const std::uint8_t> bytes) const;

  // Runs the before-exit hook and installs. Here the verified new executable is written
  // beside the running one, the hook runs, and it takes the running one's place; the call
  // returns and the caller then restarts the program.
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

class Updater {
 public:
  explicit Updater(std::shared_ptr<const UpdaterContext> context);

  // Asks the endpoints in order. Absent: no newer release.
  tl::expected<std::optional<FoundUpdate>, std::string> check() const;

 private:
  std::shared_ptr<const UpdaterContext> context_;
};

class UpdaterBuilder {
 public:
  explicit UpdaterBuilder(UpdaterSettings settings);

  // The single hook: setting one replaces the one before.
  UpdaterBuilder& on_before_exit(BeforeExitHook hook);
  // Replaces the endpoint list; refused, leaving the list as it was, unless every URL uses
  // https.
  tl::expected<void, std::string> endpoints(std::vector<base::Url> endpoints);
  // Fails when there is no endpoint.
  tl::expected<Updater, std::string> build() &&;

 private:
  UpdaterContext context_;
};

}  // namespace ostrel::components::updater
