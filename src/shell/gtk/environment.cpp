#include "shell/gtk/environment.hpp"

#include <gdk/gdk.h>

#include <cstdlib>
#include <filesystem>

namespace ostrel::shell::gtk {
namespace {

constexpr const char* DMABUF_VARIABLE = "WEBKIT_DISABLE_DMABUF_RENDERER";
constexpr const char* GDK_BACKEND_VARIABLE = "GDK_BACKEND";
// X11 first, so that saved window positions can be applied; XWayland under Wayland.
constexpr const char* PREFERRED_BACKENDS = "x11,*";
constexpr const char* NVIDIA_DRIVER_FILE = "/proc/driver/nvidia/version";

std::optional<std::string> read_process_environment(std::string_view name) {
  // Read once at start-up, before the toolkit and the web engine start threads of their own.
  const char* value = std::getenv(std::string(name).c_str());  // NOLINT(concurrency-mt-unsafe)
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> environment_fixes(const EnvironmentReader& read,
                                                                   bool nvidia_driver_loaded) {
  std::vector<std::pair<std::string, std::string>> fixes;
  if (nvidia_driver_loaded && !read(DMABUF_VARIABLE)) fixes.emplace_back(DMABUF_VARIABLE, "1");
  return fixes;
}

bool user_chose_gdk_backend(const EnvironmentReader& read) {
  return read(GDK_BACKEND_VARIABLE).has_value();
}

void prepare_environment() {
  std::error_code error;
  const bool nvidia = std::filesystem::exists(NVIDIA_DRIVER_FILE, error);
  for (const auto& [name, value] : environment_fixes(read_process_environment, nvidia)) {
    ::setenv(name.c_str(), value.c_str(), 0);  // NOLINT(concurrency-mt-unsafe): as above
  }
  if (!user_chose_gdk_backend(read_process_environment)) {
    gdk_set_allowed_backends(PREFERRED_BACKENDS);
  }
}

}  // namespace ostrel::shell::gtk
