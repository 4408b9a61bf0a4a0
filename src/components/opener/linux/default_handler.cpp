/*
 * Launches a URL with the desktop's default handler through GIO and turns a failure into a message
 * string.
 */
#include "components/opener/linux/default_handler.hpp"

#include <gio/gio.h>

#include <string_view>

namespace ostrel::components::opener {
namespace {

constexpr std::string_view UNKNOWN_FAILURE = "the default handler could not be started";

}  // namespace

shell::Result<void> launch_default_handler(const std::string& url) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) return {};
  // A failure that comes without a GError still yields a readable text.
  std::string message = error != nullptr ? error->message : std::string(UNKNOWN_FAILURE);
  g_clear_error(&error);
  return tl::unexpected(std::move(message));
}

}  // namespace ostrel::components::opener
