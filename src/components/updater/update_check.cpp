/*
 * Implements Updater::check. It tries each configured endpoint in order and stops at the first one
 * whose body reads as a valid feed. Transport failures, non-2xx statuses and feeds that fail
 * validation move on to the next endpoint. An endpoint template error, a 204 status or a body that
 * is not JSON ends the check at once. The feed becomes a FoundUpdate only when its version is
 * newer than the running one and it has a download for this platform.
 */
#include <fmt/format.h>

#include <string_view>

#include "base/json/json.hpp"
#include "base/log/log.hpp"
#include "components/updater/display_url.hpp"
#include "components/updater/endpoint_template.hpp"
#include "components/updater/platform.hpp"
#include "components/updater/release_feed.hpp"
#include "components/updater/updater.hpp"
#include "components/updater/updater_log.hpp"

namespace ostrel::components::updater {
namespace {

constexpr std::string_view FEED_ACCEPT = "application/json";
constexpr std::string_view NOT_JSON = "the release feed at {} is not JSON: {}";
constexpr std::string_view NO_RELEASE = "no release was found at the update endpoints";

bool is_success(long status) { return status >= 200 && status <= 299; }

}  // namespace

tl::expected<std::optional<FoundUpdate>, std::string> Updater::check() const {
  const UpdaterSettings& settings = context_->settings;
  std::optional<std::string> last_error;
  std::optional<ReleaseFeed> feed;

  for (const base::Url& endpoint : settings.endpoints) {
    const auto url =
        fill_endpoint(endpoint, settings.running_version.to_string(), settings.platform);
    // A template error aborts the whole check rather than skipping this endpoint.
    if (!url) return tl::unexpected(url.error());
    const std::string shown = display_url(*url);
    const auto response =
        http_get({*url, std::string(FEED_ACCEPT), MAX_FEED_SIZE, {}}, settings.http);
    if (!response) {
      OSTREL_LOG_DEBUG(UPDATER_LOG, "{}", response.error());
      last_error = response.error();
      continue;
    }
    // Skipping on a bad status does not set last_error. If A fails in transport and B answers 404,
    // A's error is still what gets returned.
    if (!is_success(response->status)) {
      OSTREL_LOG_DEBUG(UPDATER_LOG, "the release feed at {} answered with status {}", shown,
                       response->status);
      continue;
    }
    // 204 lies inside the success range and is handled only after that check. It means no update,
    // and later endpoints are not asked.
    if (response->status == 204) {
      OSTREL_LOG_DEBUG(UPDATER_LOG, "the release feed at {} has no update", shown);
      return std::nullopt;
    }
    const std::string_view body(reinterpret_cast<const char*>(response->body.data()),
                                response->body.size());
    const auto document = base::read_json(body);
    if (!document) {
      // A body that is not JSON aborts the check, whereas a JSON body that fails validation moves
      // on to the next endpoint.
      return tl::unexpected(fmt::format(NOT_JSON, shown, document.error()));
    }
    auto read = read_release_feed(*document);
    if (!read) {
      OSTREL_LOG_DEBUG(UPDATER_LOG, "the release feed at {}: {}", shown, read.error());
      last_error = read.error();
      continue;
    }
    // A success clears any error from earlier endpoints.
    last_error.reset();
    feed = std::move(*read);
    break;
  }

  if (last_error) return tl::unexpected(*last_error);
  if (!feed) return tl::unexpected(std::string(NO_RELEASE));
  // An equal or older version gives no update, so the updater never installs a downgrade.
  if (!(feed->version > settings.running_version)) return std::nullopt;

  // A feed without an entry for this platform is an error, not a missing update.
  auto download = select_download(*feed, platform_entry_keys(settings.platform));
  if (!download) return tl::unexpected(download.error());
  return FoundUpdate(context_, std::move(feed->version), std::move(download->url),
                     std::move(download->signature), std::move(feed->notes),
                     std::move(feed->pub_date));
}

}  // namespace ostrel::components::updater
