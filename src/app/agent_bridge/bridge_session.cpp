/*
 * Runs one companion process and its readers for the bridge. start_bridge spawns the companion
 * with helper paths in its environment, stamps it with the next generation and builds a
 * BridgeRunning, which opens that generation's output in the shared PendingCalls. It then starts a
 * stderr reader thread and a stdout reader thread, each sharing the companion. send registers a
 * call's reply slot under the generation before it writes the request line, so a reply read at
 * once finds its slot. abandon and the readers close the output and stop the process once it can
 * no longer be heard.
 */
#include "app/agent_bridge/bridge_session.hpp"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <thread>
#include <utility>

#include "app/agent_bridge/sidecar.hpp"
#include "base/log/log.hpp"
#include "base/process/pipe_write.hpp"

namespace ostrel::app {
namespace {

using base::Json;
using base::log::AGENT_BRIDGE;

constexpr std::string_view ACP_CLAUDE_PROGRAM = "claude-agent-acp";
constexpr std::string_view ACP_CODEX_PROGRAM = "codex-acp";
constexpr std::string_view ACP_CLAUDE_VARIABLE = "OSTREL_ACP_CLAUDE";
constexpr std::string_view ACP_CODEX_VARIABLE = "OSTREL_ACP_CODEX";
constexpr std::string_view INSTRUCTIONS_VARIABLE = "OSTREL_INSTRUCTIONS_FILE";
constexpr std::string_view INSTRUCTIONS_FOLDER = "agent";
constexpr std::string_view INSTRUCTIONS_FILE = "OSTREL.md";
// The companion starts in the user's home folder when this is set.
constexpr std::string_view WORKING_DIRECTORY_VARIABLE = "HOME";

constexpr std::string_view LOG_UNREADABLE_LINE = "agent bridge: unreadable line: {}";
constexpr std::string_view LOG_EVENT_NOT_FORWARDED = "agent bridge: could not forward event: {}";
constexpr std::string_view LOG_BRIDGE_EXITED = "agent bridge (generation {}) exited";
constexpr std::string_view LOG_BRIDGE_STDERR = "agent bridge: {}";
constexpr std::string_view LOG_LINE_TOO_LONG =
    "agent bridge (generation {}): a line of at least {} bytes on {} was not kept; that output "
    "is no longer read";
constexpr std::string_view STANDARD_OUTPUT = "standard output";
constexpr std::string_view STANDARD_ERROR = "standard error";

}  // namespace

BridgeRunning::BridgeRunning(base::ChildProcess child, std::uint64_t generation,
                             std::shared_ptr<PendingCalls> pending)
    : pid_(child.id()),
      generation_(generation),
      pending_(std::move(pending)),
      input_(child.take_stdin()),
      child_(std::move(child)) {
  // Opening the output in the constructor ties it to the record: each BridgeRunning belongs to a
  // generation whose output was opened before any reader started.
  pending_->open_output(generation_);
}

BridgeRunning::~BridgeRunning() {
  if (stopped_) return;
  (void)child_.kill();
  (void)child_.wait();
}

// Both checks are needed: a reader may close the output while the child still runs, and the child
// may exit before its reader has seen the end.
bool BridgeRunning::can_answer() {
  if (!pending_->output_open(generation_)) return false;
  const std::lock_guard guard(process_lock_);
  const auto status = child_.try_wait();
  // A failed exit query counts as not running, as does an exit already seen.
  return status && !status->has_value();
}

BridgeRunning::Sent BridgeRunning::send(const BridgeRequest& request, ReplySlot slot) {
  Sent sent;
  // When insert refuses the slot, nothing is written, and the caller gets back whatever the
  // registration left over to settle.
  auto registration = pending_->insert(request.id, generation_, std::move(slot));
  sent.released = std::move(registration.left_over);
  if (!registration.registered) return sent;

  // The line is built outside input_lock_, so only the write itself holds the lock.
  const std::string line = request.line();
  tl::expected<void, std::string> written;
  {
    const std::lock_guard guard(input_lock_);
    // writes_stop_ lets close_input end a write blocked on a full pipe; BRIDGE_WRITE_LIMIT bounds
    // a write that nobody stops.
    written = input_ ? base::write_all_while_read(input_, line, BRIDGE_WRITE_LIMIT,
                                                  writes_stop_.get_token())
                     : tl::unexpected(std::string("its input is closed"));
  }
  if (!written) {
    sent.write_error = std::move(written.error());
    // After a failed write the slot is taken back so the caller can fail the call; take gives none
    // when a reply or a closed output already settled it.
    sent.not_written = pending_->take(request.id);
  }
  return sent;
}

std::vector<ReplySlot> BridgeRunning::abandon(const ThreadStarter& start_thread) {
  // The output is closed before the input, so the calls still pending on this companion come back
  // as stranded instead of waiting for a reply.
  std::vector<ReplySlot> stranded = pending_->close_output(generation_, false);
  close_input();
  // shared_from_this keeps the record alive for the stopping thread even after every other owner
  // lets go; because stop waits out the grace, it runs on the calling thread only when no thread
  // starts.
  if (!start_thread([companion = shared_from_this()] { companion->stop(); })) stop();
  return stranded;
}

void BridgeRunning::close_input() noexcept {
  // The stop is requested before the lock is taken: a write blocked while holding input_lock_
  // would otherwise keep this call waiting up to BRIDGE_WRITE_LIMIT.
  writes_stop_.request_stop();
  const std::lock_guard guard(input_lock_);
  // Set only once: with a close at t and a stop at t plus 1 s, the kill still comes at t plus 3 s.
  if (!grace_ends_) grace_ends_ = std::chrono::steady_clock::now() + BRIDGE_STOP_GRACE;
  input_.reset();
}

void BridgeRunning::stop() noexcept {
  close_input();
  std::chrono::steady_clock::time_point grace_ends;
  {
    const std::lock_guard guard(input_lock_);
    // close_input has just run, so grace_ends_ holds a deadline by this point.
    grace_ends = *grace_ends_;
  }
  const std::lock_guard guard(process_lock_);
  // A second caller waits on process_lock_ until the first has reaped the child, then returns
  // here.
  if (stopped_) return;
  while (true) {
    if (std::chrono::steady_clock::now() >= grace_ends) {
      (void)child_.kill();
      break;
    }
    const auto status = child_.try_wait();
    // A failed exit query ends the wait early; the child is still reaped below.
    if (!status || status->has_value()) break;
    // With a 3 s grace and 50 ms sleeps, a companion that never exits is queried about 60 times
    // before it is killed.
    std::this_thread::sleep_for(BRIDGE_STOP_POLL_INTERVAL);
  }
  (void)child_.wait();
  // stopped_ also tells the destructor that the child is already reaped.
  stopped_ = true;
}

namespace {

// Every start failure carries the unavailable code, with the system's reason appended to the
// start-failed text.
BridgeError start_failed(const std::string& reason) {
  return bridge_error(std::string(BRIDGE_START_FAILED) + reason, BRIDGE_UNAVAILABLE);
}

void add_if_present(base::ProcessCommand& command, std::string_view variable,
                    const std::optional<std::filesystem::path>& path) {
  if (path) command.environment.emplace_back(variable, path->native());
}

// None when the resource directory is unset; otherwise the lookup is made in its agent folder.
std::optional<std::filesystem::path> instructions_file(const BridgeHost& host) {
  if (!host.resource_directory) return std::nullopt;
  // A directory of that name counts as present too.
  return find_sidecar(*host.resource_directory / INSTRUCTIONS_FOLDER, INSTRUCTIONS_FILE);
}

base::ProcessCommand bridge_command(const std::filesystem::path& program, const BridgeHost& host) {
  // Without HOME, the working directory is left unset.
  base::ProcessCommand command{program, {}, std::nullopt, {}, true};
  if (const char* home = std::getenv(std::string(WORKING_DIRECTORY_VARIABLE).c_str())) {
    command.working_directory = home;
  }
  // A helper that is not found adds no variable at all, rather than one with an empty value.
  add_if_present(command, ACP_CLAUDE_VARIABLE,
                 find_sidecar(host.sidecar_folder, ACP_CLAUDE_PROGRAM));
  add_if_present(command, ACP_CODEX_VARIABLE, find_sidecar(host.sidecar_folder, ACP_CODEX_PROGRAM));
  add_if_present(command, INSTRUCTIONS_VARIABLE, instructions_file(host));
  return command;
}

}  // namespace

tl::expected<std::shared_ptr<BridgeRunning>, BridgeError> start_bridge(
    const BridgeHost& host, const std::shared_ptr<PendingCalls>& pending,
    const std::shared_ptr<std::atomic<std::uint64_t>>& generation) {
  const auto program = find_sidecar(host.sidecar_folder, BRIDGE_PROGRAM);
  if (!program) return tl::unexpected(bridge_error(BRIDGE_MISSING, BRIDGE_UNAVAILABLE));

  auto spawned = base::ChildProcess::spawn(bridge_command(*program, host));
  if (!spawned) return tl::unexpected(start_failed(spawned.error()));
  base::ChildProcess child = std::move(*spawned);
  // Both output pipes are taken from the child here; each is later moved into its own reader
  // context.
  base::UniqueFd output = child.take_stdout();
  base::UniqueFd error_output = child.take_stderr();

  // fetch_add returns the old value: with the counter at 4, this companion gets stamp 5 and the
  // counter then reads 5.
  const std::uint64_t stamp = generation->fetch_add(1) + 1;
  // The constructor opens this stamp's output before either reader exists, so a reader's close
  // always comes after it.
  auto companion = std::make_shared<BridgeRunning>(std::move(child), stamp, pending);
  // Only start_bridge changes the counter, under the bridge lock, so a start whose readers
  // cannot run can put it back.
  const auto give_up = [&](const std::string& reason) {
    // The stdout reader may not be running yet, so the output is closed and the child stopped here
    // rather than by a reader.
    generation->store(stamp - 1);
    (void)pending->close_output(stamp, false);
    companion->stop();
    return tl::unexpected(start_failed(reason));
  };
  // Each context sits behind a shared_ptr so the copyable std::function can carry it; the thread
  // body moves the context out and so owns the pipe.
  auto error_context = std::make_shared<BridgeReaderContext>(BridgeReaderContext{
      host.emit_event, pending, generation, std::move(error_output), stamp, companion});
  if (auto started =
          host.start_thread([error_context] { read_bridge_stderr(std::move(*error_context)); });
      !started) {
    return give_up(started.error());
  }
  auto context = std::make_shared<BridgeReaderContext>(BridgeReaderContext{
      host.emit_event, pending, generation, std::move(output), stamp, companion});
  if (auto started = host.start_thread([context] { read_bridge_stdout(std::move(*context)); });
      !started) {
    return give_up(started.error());
  }
  // Whether this becomes the bridge's current companion is left to the caller.
  return companion;
}

namespace {

// A throwing sink and a failing sink end up as the same logged error, so a lost event never ends
// the reader thread.
void forward_event(const EventSink& emit_event, const Json& payload) {
  tl::expected<void, std::string> emitted;
  try {
    emitted = emit_event(BRIDGE_EVENT, payload);
  } catch (const std::exception& error) {
    emitted = tl::unexpected(std::string(error.what()));
  }
  if (!emitted) OSTREL_LOG_ERROR(AGENT_BRIDGE, LOG_EVENT_NOT_FORWARDED, emitted.error());
}

// Replies settle the call with their id, if it still waits; notifications go to the pages.
struct LineRouter {
  // Held by reference: the router is built and used within one loop pass, while the context and
  // the line are still alive.
  const BridgeReaderContext& context;
  const std::string& line;

  void operator()(BridgeResponse response) const {
    // A reply whose call was already taken or closed out finds no slot and is dropped.
    if (std::optional<ReplySlot> slot = context.pending->take(response.id)) {
      slot->send(std::move(response.reply));
    }
  }
  void operator()(const BridgeNotification& notification) const {
    forward_event(context.emit_event, notification.event);
  }
  void operator()(IgnoredLine /*ignored*/) const {}
  // A line that cannot be read is logged but does not end the output.
  void operator()(UnreadableLine /*unreadable*/) const {
    OSTREL_LOG_WARN(AGENT_BRIDGE, LOG_UNREADABLE_LINE, line);
  }
};

// The byte count shows how far the line got: since the limit is 64 MiB, it is at least 67108865.
void log_if_too_long(const LineReader& reader, std::uint64_t stamp, std::string_view stream) {
  if (reader.end_reason() == OutputEnd::line_too_long) {
    OSTREL_LOG_WARN(AGENT_BRIDGE, LOG_LINE_TOO_LONG, stamp, reader.dropped_line_bytes(), stream);
  }
}

}  // namespace

void read_bridge_stdout(BridgeReaderContext context) noexcept {
  try {
    // The reader owns the pipe from here and closes it when its output ends or this scope unwinds.
    LineReader reader(std::move(context.output), BRIDGE_READ_BUFFER_SIZE, BRIDGE_MAX_LINE);
    while (const std::optional<std::string> line = reader.next_line()) {
      std::visit(LineRouter{context, *line}, parse_bridge_line(*line));
    }
    log_if_too_long(reader, context.stamp, STANDARD_OUTPUT);
  } catch (const std::exception&) {
    // Out of memory: the output counts as ended, as on a read failure.
  }

  // Compared with the counter as it is now: with stamp 5 and the counter since moved to 6 by a
  // newer start, current is false.
  const bool current = context.generation->load() == context.stamp;
  // Whatever close_output hands back is failed after the loop, so no call of this generation keeps
  // waiting on a companion that can no longer answer.
  fail_stopped(context.pending->close_output(context.stamp, current));
  OSTREL_LOG_INFO(AGENT_BRIDGE, LOG_BRIDGE_EXITED, context.stamp);
  // Stopping follows even a clean end: the child may close its stdout and still run, and it has to
  // be reaped.
  if (context.companion) context.companion->stop();
}

void read_bridge_stderr(BridgeReaderContext context) noexcept {
  // Starts as read_failed, so an exception thrown before end_reason is read counts as a read
  // failure.
  std::optional<OutputEnd> end = OutputEnd::read_failed;
  try {
    LineReader reader(std::move(context.output), BRIDGE_READ_BUFFER_SIZE, BRIDGE_MAX_LINE);
    while (const std::optional<std::string> line = reader.next_line()) {
      OSTREL_LOG_INFO(AGENT_BRIDGE, LOG_BRIDGE_STDERR, *line);
    }
    log_if_too_long(reader, context.stamp, STANDARD_ERROR);
    end = reader.end_reason();
  } catch (const std::exception&) {
    // Out of memory: the rest of the stream goes unread, as on a read failure.
  }
  // A clean end of standard error says nothing about the companion's exit; that is left to the
  // stdout reader.
  if (end == OutputEnd::ended) return;
  fail_stopped(context.pending->close_output(context.stamp, false));
  // The reader shares ownership of the companion, so it can stop it even after the bridge has let
  // go of it.
  if (context.companion) context.companion->stop();
}

}  // namespace ostrel::app
