/*
 * Implements the line reader used by the process tests. The constructor starts a thread that
 * appends whatever the pipe delivers to pending_ under mutex_, sets ended_ when the pipe ends or a
 * read fails, and wakes waiters through changed_. next() and rest() take text out of pending_. The
 * destructor cancels a blocked read if needed so the thread can be joined.
 */
#include "windows/support/output_lines.hpp"

#include <array>

#include "base/process/win32/pipe_io.hpp"

namespace ostrel::testing {

// reader_ is declared last, so the pipe, mutex and state all exist before the thread starts.
OutputLines::OutputLines(base::win32::UniqueHandle pipe)
    : pipe_(std::move(pipe)), reader_([this] { read(); }) {}

OutputLines::~OutputLines() {
  // A test that failed early may leave the child running: closing our end would not wake the
  // blocked read, so cancel it.
  while (reader_id_.load() == 0) std::this_thread::yield();
  // The destructor first spins until the thread has stored its id, then opens it.
  // CancelSynchronousIo needs THREAD_TERMINATE access to that thread.
  const base::win32::UniqueHandle reader(::OpenThread(THREAD_TERMINATE, FALSE, reader_id_.load()));
  while (true) {
    {
      const std::lock_guard lock(mutex_);
      if (ended_) break;
    }
    // The cancel is repeated because a cancel sent before the read starts blocking finds nothing
    // to cancel.
    if (reader) ::CancelSynchronousIo(reader.get());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  reader_.join();
}

void OutputLines::read() {
  // Stored before the first read so the destructor has a thread id to open.
  reader_id_.store(::GetCurrentThreadId());
  std::array<char, 4096> buffer{};
  while (true) {
    const auto count = base::win32::read_pipe(pipe_, buffer);
    const std::lock_guard lock(mutex_);
    // A failed read, a cancelled one included, or a zero-byte read ends the output.
    if (!count || *count == 0) {
      ended_ = true;
      changed_.notify_all();
      return;
    }
    pending_.append(buffer.data(), *count);
    changed_.notify_all();
  }
}

std::optional<std::string> OutputLines::next(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, limit,
                    [this] { return ended_ || pending_.find('\n') != std::string::npos; });
  const auto end = pending_.find('\n');
  // When the output has ended with an unterminated last line, nothing is returned and that text
  // stays for rest().
  if (end == std::string::npos) return std::nullopt;
  std::string line = pending_.substr(0, end);
  pending_.erase(0, end + 1);
  // Drops the \r of a CRLF line ending.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string OutputLines::rest() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return ended_; });
  return std::exchange(pending_, {});
}

std::string read_all(const base::win32::UniqueHandle& pipe) {
  std::string text;
  std::array<char, 4096> buffer{};
  while (true) {
    const auto count = base::win32::read_pipe(pipe, buffer);
    if (!count || *count == 0) return text;
    text.append(buffer.data(), *count);
  }
}

}  // namespace ostrel::testing
