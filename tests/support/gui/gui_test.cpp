/*
 * Helpers for GUI tests on the GTK backend. They drive the default GLib main context until a
 * condition holds, run shell commands, and read a window's X11 id. `PageServer` starts a local
 * python3 HTTP server over a temporary folder. The server reports its chosen port on its first
 * output line and logs request lines to a file that `requests` reads back.
 */
#include "support/gui/gui_test.hpp"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace ostrel::testing {

bool pump_until(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    // Between rounds it sleeps 5 ms rather than blocking in the main context, so a condition made
    // true by another thread is still noticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void pump_for(std::chrono::milliseconds duration) {
  // The condition never holds, so this runs until the deadline and the false result is dropped.
  pump_until([] { return false; }, duration);
}

std::string run_command(const std::string& command_line) {
  // pclose closes the pipe and waits for the command; the command's exit status is discarded.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command_line.c_str(), "r"), &::pclose);
  if (!pipe) throw std::runtime_error("popen failed: " + command_line);
  std::string output;
  std::array<char, 4096> buffer{};
  // fread returns 0 at end of output or on error, which ends the loop.
  while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) {
    output.append(buffer.data(), read);
  }
  return output;
}

std::uint64_t x11_window_id(shell::Window& window) {
  auto handle = window.native_handle();
  if (!handle) throw std::runtime_error(handle.error());
  // The handle is taken to be a GtkWidget pointer; the window has a GdkWindow only once it is
  // realized.
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(*handle));
  if (gdk_window == nullptr) throw std::runtime_error("the window is not realized");
  return gdk_x11_window_get_xid(gdk_window);
}

PageServer::PageServer(const std::map<std::string, std::string>& files) {
  char pattern[] = "/tmp/page-server.XXXXXX";
  // mkdtemp replaces the XXXXXX in `pattern` in place, so `pattern` then holds the created
  // folder's name.
  if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  // Files are written straight under the root. Names with subfolders need those folders to exist,
  // and the streams' errors are not checked.
  for (const auto& [path, content] : files) std::ofstream(root_ / path) << content;
  // Port 0 lets the system choose; the server logs its requests to standard error.
  const std::string script =
      "import http.server, socketserver, sys, os\n"
      "os.chdir(sys.argv[1])\n"
      "class Handler(http.server.SimpleHTTPRequestHandler):\n"
      "    def log_message(self, format, *args):\n"
      "        open('requests.log', 'a').write(self.requestline + '\\n')\n"
      "server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)\n"
      "print(server.server_address[1], flush=True)\n"
      "server.serve_forever()\n";
  base::ProcessCommand command;
  command.program = "/usr/bin/python3";
  // The script receives the root as sys.argv[1] and serves from there.
  command.arguments = {"-c", script, root_.string()};
  auto child = base::ChildProcess::spawn(command);
  if (!child) throw std::runtime_error(child.error());
  process_.emplace(std::move(*child));
  base::UniqueFd out = process_->take_stdout();
  std::string line;
  char c = 0;
  while (::read(out.get(), &c, 1) == 1 && c != '\n') line.push_back(c);
  port_ = static_cast<std::uint16_t>(std::stoi(line));
}

PageServer::~PageServer() {
  if (process_) {
    (void)process_->kill();
    (void)process_->wait();
  }
  std::error_code ignored;
  // Removal errors are ignored so the destructor never throws.
  std::filesystem::remove_all(root_, ignored);
}

std::string PageServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
}

std::string PageServer::requests() const {
  // Before the first request the log file does not exist, and the result is an empty string.
  std::ifstream log(root_ / "requests.log");
  std::stringstream text;
  text << log.rdbuf();
  return text.str();
}

}  // namespace ostrel::testing
