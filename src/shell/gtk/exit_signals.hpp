#pragma once

#include <glib.h>

#include <functional>

#include "base/process/unique_fd.hpp"

namespace ostrel::shell::gtk {

// While it lives, SIGTERM, SIGINT and SIGHUP ask the main loop to exit: the first one calls
// on_request there once; from then on those signals end the process at once, as they do by
// default, even while the loop is busy. A signal the process was started with ignored (nohup)
// stays ignored. One at a time; main thread.
class ExitSignals {
 public:
  explicit ExitSignals(std::function<void()> on_request);
  ~ExitSignals();
  ExitSignals(const ExitSignals&) = delete;
  ExitSignals& operator=(const ExitSignals&) = delete;

 private:
  static gboolean on_wake(gint fd, GIOCondition condition, gpointer self);

  std::function<void()> on_request_;
  base::UniqueFd wake_read_;
  base::UniqueFd wake_write_;
  guint source_ = 0;
  bool requested_ = false;
};

}  // namespace ostrel::shell::gtk
