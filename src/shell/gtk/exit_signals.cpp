#include "shell/gtk/exit_signals.hpp"

#include <fcntl.h>
#include <glib-unix.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <utility>

#include "shell/main_thread.hpp"

namespace ostrel::shell::gtk {
namespace {

constexpr std::array EXIT_SIGNALS{SIGTERM, SIGINT, SIGHUP};

// Read by the handler, so set before it is installed and left alone while it may run.
std::array<bool, EXIT_SIGNALS.size()> handled{};
std::atomic<int> wake_fd{-1};

void restore_default_dispositions() {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  for (std::size_t i = 0; i < EXIT_SIGNALS.size(); ++i) {
    if (handled[i]) ::sigaction(EXIT_SIGNALS[i], &default_action, nullptr);
  }
}

// Async-signal-safe only: sigaction and write.
void on_exit_signal(int /*signal*/) {
  const int saved_errno = errno;
  // A second signal must end the process even when the main loop never gets to the first.
  restore_default_dispositions();
  const char byte = 1;
  (void)!::write(wake_fd.load(std::memory_order_relaxed), &byte, 1);
  errno = saved_errno;
}

bool ignored_at_start(int signal) {
  struct sigaction current {};
  ::sigaction(signal, nullptr, &current);
  return current.sa_handler == SIG_IGN;
}

}  // namespace

ExitSignals::ExitSignals(std::function<void()> on_request) : on_request_(std::move(on_request)) {
  OSTREL_ASSERT_MAIN_THREAD();
  int fds[2];
  // Without the pipe the signals keep their default action: they end the process.
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  wake_read_.reset(fds[0]);
  wake_write_.reset(fds[1]);
  wake_fd.store(wake_write_.get());
  source_ = g_unix_fd_add(wake_read_.get(), G_IO_IN, &ExitSignals::on_wake, this);

  struct sigaction action {};
  action.sa_handler = &on_exit_signal;
  sigemptyset(&action.sa_mask);
  for (const int signal : EXIT_SIGNALS) sigaddset(&action.sa_mask, signal);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < EXIT_SIGNALS.size(); ++i) {
    handled[i] = !ignored_at_start(EXIT_SIGNALS[i]);
    if (handled[i]) ::sigaction(EXIT_SIGNALS[i], &action, nullptr);
  }
}

ExitSignals::~ExitSignals() {
  restore_default_dispositions();
  handled.fill(false);
  wake_fd.store(-1);
  if (source_ != 0) g_source_remove(source_);
}

gboolean ExitSignals::on_wake(gint fd, GIOCondition /*condition*/, gpointer self) {
  std::array<char, 16> bytes{};
  while (::read(fd, bytes.data(), bytes.size()) > 0) {
  }
  auto* signals = static_cast<ExitSignals*>(self);
  if (!std::exchange(signals->requested_, true)) signals->on_request_();
  return G_SOURCE_CONTINUE;
}

}  // namespace ostrel::shell::gtk
