/*
 * Output helpers for the updater: a write loop that continues until every byte is out, an optional
 * fsync after it, and errno-based error texts.
 */
#include "components/updater/file_output.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>

#include "base/process/system_error.hpp"

namespace ostrel::components::updater {

// Reads errno when called, so it must come straight after the failing call, before anything else
// can change errno.
std::string file_error(std::string_view what, const std::filesystem::path& path) {
  return fmt::format("{} {}: {}", what, path.string(), base::system_error_text(errno));
}

tl::expected<void, std::string> write_all(const base::UniqueFd& file,
                                          std::span<const std::uint8_t> bytes) {
  // A partial write shrinks the span: with 10 bytes and 4 written, 6 are left for the next call.
  // An interrupted call is retried, and a zero-byte write ends the loop rather than spinning.
  while (!bytes.empty()) {
    const ssize_t written = ::write(file.get(), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return tl::unexpected(base::system_error_text(errno));
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

tl::expected<void, std::string> write_and_sync(const base::UniqueFd& file,
                                               std::span<const std::uint8_t> bytes) {
  if (auto written = write_all(file, bytes); !written) return written;
  if (::fsync(file.get()) != 0) return tl::unexpected(base::system_error_text(errno));
  return {};
}

}  // namespace ostrel::components::updater
