#include "base/process/win32/pipe_io.hpp"

#include <fmt/format.h>
#include <windows.h>

#include <algorithm>

#include "base/win32/system_error.hpp"

namespace ostrel::base::win32 {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view WRITE_TIMED_OUT = "write timed out after {} ms";
// One ReadFile or WriteFile call never moves more than a DWORD can count.
constexpr std::size_t MAX_TRANSFER = 1024 * 1024;

// One overlapped write of at most MAX_TRANSFER bytes. When the deadline passes first the write
// is cancelled; what it wrote until then still counts.
struct WriteOutcome {
  std::size_t written = 0;
  bool timed_out = false;
};

tl::expected<WriteOutcome, std::string> write_once(HANDLE pipe, std::string_view data,
                                                   Clock::time_point deadline) {
  const UniqueHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!event) return tl::unexpected(last_error_text());
  OVERLAPPED overlapped{};
  overlapped.hEvent = event.get();
  const auto size = static_cast<DWORD>(std::min(data.size(), MAX_TRANSFER));
  DWORD written = 0;
  if (::WriteFile(pipe, data.data(), size, nullptr, &overlapped) ||
      ::GetLastError() == ERROR_IO_PENDING) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    const DWORD wait_ms = left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
    bool timed_out = false;
    if (::WaitForSingleObject(event.get(), wait_ms) == WAIT_TIMEOUT) {
      ::CancelIoEx(pipe, &overlapped);
      timed_out = true;
    }
    // Waits for the cancellation too: the OVERLAPPED must outlive the I/O.
    if (::GetOverlappedResult(pipe, &overlapped, &written, TRUE)) {
      return WriteOutcome{written, timed_out && written < size};
    }
    if (::GetLastError() == ERROR_OPERATION_ABORTED) return WriteOutcome{written, true};
  }
  return tl::unexpected(last_error_text());
}

}  // namespace

tl::expected<void, std::string> write_all_within(const UniqueHandle& pipe, std::string_view data,
                                                 std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  while (!data.empty()) {
    auto outcome = write_once(pipe.get(), data, deadline);
    if (!outcome) return tl::unexpected(outcome.error());
    data.remove_prefix(outcome->written);
    if (outcome->timed_out) return tl::unexpected(fmt::format(WRITE_TIMED_OUT, limit.count()));
  }
  return {};
}

tl::expected<std::size_t, std::string> read_pipe(const UniqueHandle& pipe, std::span<char> buffer) {
  const auto size = static_cast<DWORD>(std::min(buffer.size(), MAX_TRANSFER));
  while (true) {
    DWORD count = 0;
    // A writer's empty write arrives as an empty read; only a closed pipe ends the input.
    if (::ReadFile(pipe.get(), buffer.data(), size, &count, nullptr)) {
      if (count > 0 || size == 0) return count;
      continue;
    }
    if (::GetLastError() == ERROR_BROKEN_PIPE) return 0;
    return tl::unexpected(last_error_text());
  }
}

}  // namespace ostrel::base::win32
