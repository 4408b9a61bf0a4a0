/*
 * Streams JSON event lines to a page over a socket pair whose reading end the engine holds.
 * deliver picks the page's handler ids for the event, appends one line to a backlog and tries to
 * flush. flush sends what it can without blocking; when the socket is full, a GLib watch waits for
 * writability and calls flush again. A backlog past MAX_EVENT_BACKLOG_BYTES or a failed send marks
 * the channel broken until open_stream makes a new pair.
 */
#include "shell/gtk/ipc/event_channel.hpp"

#include <fmt/format.h>
#include <gio/gunixinputstream.h>
#include <glib-unix.h>
#include <sys/socket.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "base/json/json.hpp"
#include "base/log/log.hpp"
#include "base/process/system_error.hpp"
#include "shell/log_target.hpp"
#include "shell/main_thread.hpp"

namespace ostrel::shell::gtk {
namespace {

constexpr std::string_view NO_STREAM = "could not make the page's event stream: {}";
constexpr std::string_view BACKLOG_DROPPED =
    "a page read none of its last {} bytes of events; its event stream is closed";

// One line per event, such as {"event":"resize","handlers":[3,7],"payload":…} and a newline; the
// payload is already JSON text and goes in as is.
std::string event_line(std::string_view event, const std::vector<std::uint64_t>& handlers,
                       const std::string& payload) {
  std::string line = R"({"event":)";
  line += base::write_json(std::string(event));
  line += R"(,"handlers":)";
  line += base::write_json(handlers);
  line += R"(,"payload":)";
  line += payload;
  line += "}\n";
  return line;
}

}  // namespace

EventChannel::~EventChannel() { stop_watching(); }

Result<GObjectPtr<GInputStream>> EventChannel::open_stream() {
  OSTREL_ASSERT_MAIN_THREAD();
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) {
    return tl::unexpected(fmt::format(NO_STREAM, base::system_error_text(errno)));
  }
  // A watch left on the old writer would call flush after writer_ changes.
  stop_watching();
  // Lines the previous stream did not take may end half-written; the new one starts clean.
  if (writer_) {
    backlog_.clear();
    written_ = 0;
  }
  writer_.reset(ends[1]);
  broken_ = false;
  // Lines queued before any stream existed go out now.
  flush();
  // The engine closes the reading end when it lets go of the stream.
  return GObjectPtr<GInputStream>::adopt(g_unix_input_stream_new(ends[0], TRUE));
}

void EventChannel::add_handler(std::uint64_t id, std::string event) {
  // A repeated id replaces the event it listens to.
  handlers_.insert_or_assign(id, std::move(event));
}

void EventChannel::remove_handler(std::uint64_t id) { handlers_.erase(id); }

bool EventChannel::deliver(std::string_view event, const std::string& payload) {
  OSTREL_ASSERT_MAIN_THREAD();
  if (broken_) return false;
  std::vector<std::uint64_t> listening;
  for (const auto& [id, name] : handlers_) {
    if (name == event) listening.push_back(id);
  }
  // No handler listens: nothing is queued, and the channel still counts as working.
  if (listening.empty()) return true;
  backlog_ += event_line(event, listening, payload);
  // Only unsent bytes count toward the limit.
  if (backlog_.size() - written_ > MAX_EVENT_BACKLOG_BYTES) {
    OSTREL_LOG_WARN(SHELL_LOG, BACKLOG_DROPPED, MAX_EVENT_BACKLOG_BYTES);
    broken_ = true;
    return false;
  }
  // Before the page's stream is there, lines wait for it.
  if (writer_ && watch_ == 0) flush();
  return !broken_;
}

void EventChannel::flush() {
  while (written_ < backlog_.size()) {
    // MSG_NOSIGNAL turns a closed reader into an error return instead of SIGPIPE.
    const ssize_t sent = send(writer_.get(), backlog_.data() + written_, backlog_.size() - written_,
                              MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent >= 0) {
      written_ += static_cast<std::size_t>(sent);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      watch_writable();
      break;
    }
    // The engine let go of the stream: the page is gone.
    broken_ = true;
    stop_watching();
    return;
  }
  // Compacting once more than half is sent bounds the copying: with 600 of 1000 bytes sent, those
  // 600 are dropped and written_ returns to 0.
  if (written_ == backlog_.size()) {
    backlog_.clear();
    written_ = 0;
  } else if (written_ > backlog_.size() / 2) {
    backlog_.erase(0, written_);
    written_ = 0;
  }
}

void EventChannel::watch_writable() {
  if (watch_ != 0) return;
  watch_ = g_unix_fd_add(writer_.get(), G_IO_OUT, &EventChannel::on_writable, this);
}

void EventChannel::stop_watching() {
  if (watch_ == 0) return;
  g_source_remove(watch_);
  watch_ = 0;
}

gboolean EventChannel::on_writable(gint /*fd*/, GIOCondition /*condition*/, gpointer self) {
  auto* channel = static_cast<EventChannel*>(self);
  // Cleared before flush, because returning G_SOURCE_REMOVE ends this source and flush may add a
  // new one.
  channel->watch_ = 0;
  channel->flush();
  return G_SOURCE_REMOVE;
}

}  // namespace ostrel::shell::gtk
