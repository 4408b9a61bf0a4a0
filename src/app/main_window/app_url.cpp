#include "app/main_window/app_url.hpp"

#include <string>

#include "app/context/build_config.hpp"
#include "shell/fatal.hpp"

namespace ostrel::app {

base::Url app_url() {
  auto url = base::Url::parse("https://" + std::string(build_config::HOSTED_HOST));
  if (!url) shell::fatal(INVALID_APP_URL);
  return *std::move(url);
}

}  // namespace ostrel::app
