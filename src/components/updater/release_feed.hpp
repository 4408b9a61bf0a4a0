#pragma once

#include <map>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <variant>
#include <vector>

#include "base/json/json.hpp"
#include "base/semver/semver.hpp"
#include "base/url/url.hpp"

namespace ostrel::components::updater {

// Where one platform's installer is and what it is signed with.
struct ReleaseDownload {
  base::Url url;
  std::string signature;  // Base64 text of a minisign signature file
};

// A release feed document: {"version" (or "name"), "notes", "pub_date", "platforms"} or
// {"version", ..., "url", "signature"}.
struct ReleaseFeed {
  base::SemVer version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  // By platform entry key; or one download for every platform.
  std::variant<std::map<std::string, ReleaseDownload>, ReleaseDownload> downloads;
};

tl::expected<ReleaseFeed, std::string> read_release_feed(const base::Json& document);

// A version text as feeds and trusted comments write it: leading "v" characters removed.
tl::expected<base::SemVer, std::string> parse_release_version(std::string_view text);

// The download under the first of the keys that the feed has; the error lists the keys.
tl::expected<ReleaseDownload, std::string> select_download(const ReleaseFeed& feed,
                                                           const std::vector<std::string>& keys);

}  // namespace ostrel::components::updater
