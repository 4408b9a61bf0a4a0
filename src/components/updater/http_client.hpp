#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <vector>

#include "base/url/url.hpp"
#include "components/updater/updater_settings.hpp"

namespace ostrel::components::updater {

// Sent with every request of the update component.
inline constexpr std::string_view USER_AGENT = "ostrel-updater/1.0";

// Called for every piece of the body with its size and the announced total, when known.
using ChunkCallback = std::function<void(std::size_t chunk, std::optional<std::uint64_t> total)>;

struct HttpRequest {
  const base::Url& url;
  std::string accept;
  // Larger bodies fail the request before they are held in memory.
  std::size_t max_body_size = 0;
  ChunkCallback on_chunk;
};

struct HttpResponse {
  long status = 0;
  std::vector<std::uint8_t> body;
};

// One GET on a new client. Certificates and host names are always checked; the proxy follows
// the environment, then the desktop. An error is a request that did not complete.
tl::expected<HttpResponse, std::string> http_get(const HttpRequest& request,
                                                 const HttpSettings& settings);

}  // namespace ostrel::components::updater
