#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "shell/result.hpp"

namespace ostrel::components::opener {

// Opens a URL with the operating system's default handler, no particular application. The
// program finds it in the managed state.
class SystemOpener {
 public:
  using Launch = std::function<shell::Result<void>(const std::string& url)>;

  explicit SystemOpener(Launch launch) : launch_(std::move(launch)) {}

  shell::Result<void> open_url(std::string_view url) const { return launch_(std::string(url)); }

 private:
  Launch launch_;
};

}  // namespace ostrel::components::opener
