/*
 * Finds update-desktop-database on PATH and runs it as a child process under one deadline.
 * refresh_desktop_database spawns the tool, drain reads its stdout and stderr into a bounded tail
 * until both close, and wait_until then polls for its exit against the same deadline. If either
 * runs out, the child is killed and reaped and a time-out error is returned; a non-zero exit
 * returns a description of that exit with the kept output.
 */
#include "components/deep_link/desktop_database.hpp"

#include <fmt/format.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <thread>
#include <vector>

#include "base/process/child_process.hpp"

namespace ostrel::components::deep_link {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view TOOL_MISSING = "{} was not found on PATH";
constexpr std::string_view TOOL_FAILED = "{} failed ({}): {}";
constexpr std::string_view TOOL_TIMED_OUT = "{} did not finish within {} ms";
// Only the end of a chatty tool's output is kept for the message.
constexpr std::size_t KEPT_OUTPUT = 4096;

void keep_tail(std::string& text, std::string_view more) {
  text += more;
  // Keeps the last 4096 bytes: with 4000 kept and 200 more appended, the first 104 are erased.
  if (text.size() > KEPT_OUTPUT) text.erase(0, text.size() - KEPT_OUTPUT);
}

// Reads both output streams to their end, so the tool never blocks on a full pipe. False when
// the deadline passed first.
bool drain(base::ChildProcess& child, std::string& output, Clock::time_point deadline) {
  std::vector<base::UniqueFd> streams;
  streams.push_back(child.take_stdout());
  streams.push_back(child.take_stderr());
  // Dropping the stdin end at once means a tool that reads its input sees end of file instead of
  // waiting.
  child.take_stdin().reset();
  std::array<char, 4096> buffer{};
  while (!streams.empty()) {
    // Rounded up to whole milliseconds, so 0.4 ms left still polls for 1 ms instead of counting as
    // expired.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    std::vector<pollfd> polled;
    for (const auto& stream : streams) polled.push_back({stream.get(), POLLIN, 0});
    // A poll error other than EINTR ends draining as though the streams had closed; wait_until
    // still enforces the deadline.
    if (::poll(polled.data(), polled.size(), static_cast<int>(left.count())) < 0 &&
        errno != EINTR) {
      return true;
    }
    // Walked from the back so that erasing a stream does not shift indexes still to visit; polled
    // and streams share indexes.
    for (std::size_t index = polled.size(); index-- > 0;) {
      if (polled[index].revents == 0) continue;
      const ssize_t count = ::read(polled[index].fd, buffer.data(), buffer.size());
      if (count > 0) {
        keep_tail(output, std::string_view(buffer.data(), static_cast<std::size_t>(count)));
      } else if (count == 0 || errno != EINTR) {
        streams.erase(streams.begin() + static_cast<long>(index));
      }
    }
  }
  return true;
}

// The child's exit, or nothing when it is still running at the deadline.
std::optional<base::ExitStatus> wait_until(base::ChildProcess& child, Clock::time_point deadline) {
  while (true) {
    auto status = child.try_wait();
    // A failing try_wait is treated like a time-out, so the caller kills the child.
    if (!status) return std::nullopt;
    if (*status) return **status;
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::string describe(const base::ExitStatus& status) {
  if (auto code = status.code()) return fmt::format("exit code {}", *code);
  return fmt::format("signal {}", status.signal().value_or(0));
}

}  // namespace

std::optional<std::filesystem::path> find_on_path(std::string_view name) {
  const char* path = std::getenv("PATH");
  // An unset PATH searches nothing; empty entries, as in "/bin::/usr/bin", are skipped rather than
  // read as the current folder.
  std::string_view folders = path != nullptr ? path : "";
  while (!folders.empty()) {
    const auto end = folders.find(':');
    const std::string_view folder = folders.substr(0, end);
    if (!folder.empty()) {
      const std::filesystem::path candidate = std::filesystem::path(folder) / name;
      std::error_code error;
      if (std::filesystem::is_regular_file(candidate, error) &&
          ::access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
    }
    if (end == std::string_view::npos) break;
    folders.remove_prefix(end + 1);
  }
  return std::nullopt;
}

tl::expected<void, std::string> refresh_desktop_database(
    const std::filesystem::path& applications_folder, std::chrono::milliseconds limit) {
  const auto tool = find_on_path(DESKTOP_DATABASE_TOOL);
  if (!tool) return tl::unexpected(fmt::format(TOOL_MISSING, DESKTOP_DATABASE_TOOL));
  auto child = base::ChildProcess::spawn({*tool, {applications_folder.native()}, {}, {}});
  if (!child) return tl::unexpected(fmt::format("{}: {}", tool->native(), child.error()));

  const Clock::time_point deadline = Clock::now() + limit;
  std::string output;
  std::optional<base::ExitStatus> status;
  // Both steps share one deadline, so the limit bounds the whole run, not each step separately.
  if (drain(*child, output, deadline)) status = wait_until(*child, deadline);
  if (!status) {
    (void)child->kill();
    (void)child->wait();
    return tl::unexpected(fmt::format(TOOL_TIMED_OUT, DESKTOP_DATABASE_TOOL, limit.count()));
  }
  // A signal exit has no code, so it compares unequal to 0 and is reported by its signal.
  if (status->code() != 0) {
    return tl::unexpected(
        fmt::format(TOOL_FAILED, DESKTOP_DATABASE_TOOL, describe(*status), output));
  }
  return {};
}

}  // namespace ostrel::components::deep_link
