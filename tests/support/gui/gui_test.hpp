#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "base/process/child_process.hpp"
#include "shell/window.hpp"

namespace ostrel::testing {

// Generous: tests wait on conditions, never on time.
inline constexpr std::chrono::seconds GUI_DEADLINE{60};

// Runs the default GLib main context until the condition holds or the deadline passes;
// returns the condition's last value.
bool pump_until(const std::function<bool()>& condition,
                std::chrono::milliseconds deadline = GUI_DEADLINE);
// Runs the default main context for a while, e.g. to let a refused action show that nothing
// happens.
void pump_for(std::chrono::milliseconds duration);

// Runs a command line through /bin/sh and returns its standard output.
std::string run_command(const std::string& command_line);

// The X11 window id of a shell window on the GTK backend.
std::uint64_t x11_window_id(shell::Window& window);

// A python3 http.server on 127.0.0.1 with a free port, serving the given files from a fresh
// folder; stopped by its process id when the server object goes.
class PageServer {
 public:
  explicit PageServer(const std::map<std::string, std::string>& files);
  ~PageServer();
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;

  // "http://127.0.0.1:<port>/<path>"
  std::string url(const std::string& path) const;
  // The request lines the server logged so far, e.g. "GET /popup.html HTTP/1.1".
  std::string requests() const;

 private:
  std::filesystem::path root_;
  std::optional<base::ChildProcess> process_;
  std::uint16_t port_ = 0;
};

}  // namespace ostrel::testing
