#include "app/links/links.hpp"

namespace ostrel::app {

bool handle_navigation(const shell::AppHandle& /*app*/, const base::Url& url) {
  return url.scheme() == "https" || url.scheme() == "http";
}

shell::NewWindowAnswer handle_new_window(const shell::AppHandle& /*app*/, const base::Url& /*url*/,
                                         const shell::WindowFeatures& /*features*/) {
  return shell::NewWindowAnswer::deny();
}

}  // namespace ostrel::app
