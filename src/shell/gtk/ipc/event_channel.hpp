#pragma once

#include <gio/gio.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "base/process/unique_fd.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/result.hpp"

namespace ostrel::shell::gtk {

// A page that reads none of its events for this long a backlog loses its stream.
inline constexpr std::size_t MAX_EVENT_BACKLOG_BYTES = std::size_t{64} << 20;

// One document's events: the handlers it listens with and the stream that carries them, one
// NDJSON line per event: {"event": name, "handlers": [ids], "payload": value}. Lines are
// written without blocking, in order; what the socket cannot take yet waits here. Main thread.
class EventChannel {
 public:
  EventChannel() = default;
  EventChannel(const EventChannel&) = delete;
  EventChannel& operator=(const EventChannel&) = delete;
  ~EventChannel();

  // The body of the page's stream response; lines queued before it opened come first. A
  // second stream replaces the first, and lines not yet written to the first are dropped.
  Result<GObjectPtr<GInputStream>> open_stream();

  void add_handler(std::uint64_t id, std::string event);
  void remove_handler(std::uint64_t id);

  // Queues the event for the handlers that listen to it. False once the stream is gone or
  // the backlog is too large: the channel is then of no further use.
  bool deliver(std::string_view event, const std::string& payload);

 private:
  void flush();
  void watch_writable();
  void stop_watching();
  static gboolean on_writable(gint fd, GIOCondition condition, gpointer self);

  std::map<std::uint64_t, std::string> handlers_;
  base::UniqueFd writer_;
  // Lines not yet written; the first `written_` bytes of it are.
  std::string backlog_;
  std::size_t written_ = 0;
  guint watch_ = 0;
  bool broken_ = false;
};

}  // namespace ostrel::shell::gtk
