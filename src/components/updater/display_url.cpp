#include "components/updater/display_url.hpp"

#include <fmt/format.h>

namespace ostrel::components::updater {

std::string display_url(const base::Url& url) {
  std::string text = fmt::format("{}://{}", url.scheme(), url.host().value_or(""));
  if (const auto port = url.port()) text += fmt::format(":{}", *port);
  text += url.path();
  return text;
}

}  // namespace ostrel::components::updater
