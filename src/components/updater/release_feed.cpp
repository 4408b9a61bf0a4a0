/*
 * Checks a parsed JSON release feed and builds a ReleaseFeed from it, then picks one platform's
 * download. read_release_feed checks version (or name), notes, pub_date, and then either a
 * platforms map or a top-level url and signature. It stops at the first problem and wraps every
 * message in the UNREADABLE prefix. The field helpers tell absent, null and wrongly typed fields
 * apart, so each gets its own message. select_download then tries the caller's keys against the
 * map in order, or returns the single download when the feed had no platforms.
 */
#include "components/updater/release_feed.hpp"

#include <fmt/format.h>

#include "components/updater/rfc3339.hpp"

namespace ostrel::components::updater {
namespace {

constexpr std::string_view UNREADABLE = "the release feed document is unreadable: {}";
constexpr std::string_view NOT_AN_OBJECT = "it is not a JSON object";
constexpr std::string_view VERSION_AND_NAME = "it has both `version` and `name`";
constexpr std::string_view NO_VERSION = "the `version` field was not set";
constexpr std::string_view FIELD_NOT_TEXT = "`{}` must be text";
constexpr std::string_view FIELD_NOT_TEXT_OR_NULL = "`{}` must be text or null";
constexpr std::string_view BAD_PUB_DATE = "`pub_date` {} is not an RFC 3339 date-time";
constexpr std::string_view PLATFORMS_NOT_OBJECT = "`platforms` must be an object or null";
constexpr std::string_view PLATFORM_NOT_OBJECT = "platform entry \"{}\" must be an object";
constexpr std::string_view PLATFORM_FIELD = "platform entry \"{}\": {}";
constexpr std::string_view FIELD_NOT_SET = "the `{}` field was not set";
constexpr std::string_view BAD_URL = "`url` {} is not a valid URL: {}";
constexpr std::string_view NO_PLATFORM_ENTRY =
    "the release feed has no entry for this platform; tried {}";

tl::unexpected<std::string> unreadable(std::string_view reason) {
  return tl::unexpected(fmt::format(UNREADABLE, reason));
}

// The returned pointer points into the object and is valid only while the document lives. It is
// nullptr when the key is absent.
const base::Json* member(const base::Json& object, std::string_view key) {
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

// Absent and null both give nothing.
tl::expected<std::optional<std::string>, std::string> optional_text(const base::Json& object,
                                                                    std::string_view key) {
  const base::Json* value = member(object, key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!value->is_string()) {
    return tl::unexpected(fmt::format(FIELD_NOT_TEXT_OR_NULL, key));
  }
  return value->get<std::string>();
}

// Unlike optional_text, a null value here is reported as not text rather than as not set.
tl::expected<std::string, std::string> required_text(const base::Json& object,
                                                     std::string_view key) {
  const base::Json* value = member(object, key);
  if (value == nullptr) return tl::unexpected(fmt::format(FIELD_NOT_SET, key));
  if (!value->is_string()) return tl::unexpected(fmt::format(FIELD_NOT_TEXT, key));
  return value->get<std::string>();
}

tl::expected<ReleaseDownload, std::string> read_download(const base::Json& object) {
  // Both fields are required before the URL is parsed, so a missing signature is reported even
  // when the url is also bad.
  auto url_text = required_text(object, "url");
  if (!url_text) return tl::unexpected(url_text.error());
  auto signature = required_text(object, "signature");
  if (!signature) return tl::unexpected(signature.error());
  auto url = base::Url::parse(*url_text);
  if (!url) {
    // The URL is written as a JSON string, so it appears quoted and escaped in the message.
    return tl::unexpected(
        fmt::format(BAD_URL, base::write_json(base::Json(*url_text)), url.error()));
  }
  return ReleaseDownload{std::move(*url), std::move(*signature)};
}

tl::expected<std::map<std::string, ReleaseDownload>, std::string> read_platforms(
    const base::Json& platforms) {
  std::map<std::string, ReleaseDownload> downloads;
  // One malformed entry fails the whole feed, even for a platform that would not be selected. The
  // message names its key.
  for (const auto& [key, entry] : platforms.items()) {
    if (!entry.is_object()) {
      return tl::unexpected(fmt::format(PLATFORM_NOT_OBJECT, key));
    }
    auto download = read_download(entry);
    if (!download) {
      return tl::unexpected(fmt::format(PLATFORM_FIELD, key, download.error()));
    }
    downloads.emplace(key, std::move(*download));
  }
  return downloads;
}

tl::expected<base::SemVer, std::string> read_version(const base::Json& document) {
  const base::Json* version = member(document, "version");
  const base::Json* name = member(document, "name");
  // Presence alone counts, so both keys present fails even when one of them is null.
  if (version != nullptr && name != nullptr) return tl::unexpected(std::string(VERSION_AND_NAME));
  const base::Json* value = version != nullptr ? version : name;
  if (value == nullptr) return tl::unexpected(std::string(NO_VERSION));
  if (!value->is_string()) {
    // The message names whichever of the two fields was present.
    return tl::unexpected(fmt::format(FIELD_NOT_TEXT, version != nullptr ? "version" : "name"));
  }
  return parse_release_version(value->get<std::string>());
}

}  // namespace

tl::expected<base::SemVer, std::string> parse_release_version(std::string_view text) {
  while (text.starts_with('v')) text.remove_prefix(1);
  return base::parse_semver(text);
}

tl::expected<ReleaseFeed, std::string> read_release_feed(const base::Json& document) {
  if (!document.is_object()) return unreadable(NOT_AN_OBJECT);
  ReleaseFeed feed;

  auto version = read_version(document);
  if (!version) return unreadable(version.error());
  feed.version = std::move(*version);

  auto notes = optional_text(document, "notes");
  if (!notes) return unreadable(notes.error());
  feed.notes = std::move(*notes);

  auto pub_date = optional_text(document, "pub_date");
  if (!pub_date) return unreadable(pub_date.error());
  // The format check applies only to text that is present. An absent or null pub_date stays empty.
  if (*pub_date && !is_rfc3339_date_time(**pub_date)) {
    return unreadable(fmt::format(BAD_PUB_DATE, base::write_json(base::Json(**pub_date))));
  }
  feed.pub_date = std::move(*pub_date);

  const base::Json* platforms = member(document, "platforms");
  // A null platforms field is treated as absent, so the feed must then carry a top-level url and
  // signature.
  if (platforms != nullptr && !platforms->is_null()) {
    if (!platforms->is_object()) return unreadable(PLATFORMS_NOT_OBJECT);
    auto downloads = read_platforms(*platforms);
    if (!downloads) return unreadable(downloads.error());
    feed.downloads = std::move(*downloads);
  } else {
    auto download = read_download(document);
    if (!download) return unreadable(download.error());
    feed.downloads = std::move(*download);
  }
  return feed;
}

tl::expected<ReleaseDownload, std::string> select_download(const ReleaseFeed& feed,
                                                           const std::vector<std::string>& keys) {
  // A single download serves any key list, even an empty one.
  if (const auto* everywhere = std::get_if<ReleaseDownload>(&feed.downloads)) return *everywhere;
  const auto& platforms = std::get<std::map<std::string, ReleaseDownload>>(feed.downloads);
  // The caller's key order sets the priority, not the map's sorted order.
  for (const auto& key : keys) {
    if (const auto found = platforms.find(key); found != platforms.end()) return found->second;
  }
  // For keys {"linux-x86_64", "linux"} the message ends with: tried "linux-x86_64", "linux".
  std::string tried;
  for (const auto& key : keys) {
    if (!tried.empty()) tried += ", ";
    tried += "\"" + key + "\"";
  }
  return tl::unexpected(fmt::format(NO_PLATFORM_ENTRY, tried));
}

}  // namespace ostrel::components::updater
