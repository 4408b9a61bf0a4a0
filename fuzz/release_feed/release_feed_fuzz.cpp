// The release feed document reader on any text: it reads a feed or names what is wrong, and
// a version it accepted is written back exactly as the feed wrote it, bar the "v" prefix.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/json/json.hpp"
#include "components/updater/release_feed.hpp"
#include "support/fuzz_support.hpp"

namespace {

using ostrel::fuzz::require;
namespace updater = ostrel::components::updater;

const std::vector<std::string> PLATFORM_KEYS = {"linux-x86_64-appimage", "linux-x86_64"};

std::string without_v_prefix(std::string text) {
  text.erase(0, text.find_first_not_of('v'));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = ostrel::fuzz::as_text(data, size);
  if (const auto version = updater::parse_release_version(text)) {
    require(version->to_string() == without_v_prefix(std::string(text)),
            "a version reads back differently");
  }

  const auto document = ostrel::base::read_json(text);
  if (!document) return 0;
  const auto feed = updater::read_release_feed(*document);
  if (!feed) {
    require(!feed.error().empty(), "a feed was refused without a reason");
    return 0;
  }
  const auto& written =
      document->contains("version") ? document->at("version") : document->at("name");
  require(feed->version.to_string() == without_v_prefix(written.get<std::string>()),
          "the feed's version reads back differently");
  if (const auto download = updater::select_download(*feed, PLATFORM_KEYS)) {
    require(ostrel::base::Url::parse(download->url.href()).has_value(),
            "a download URL does not read back");
  }
  return 0;
}
