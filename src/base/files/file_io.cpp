/*
 * Low-level file helpers on raw descriptors: a write loop, a whole-file read that treats a missing
 * file as absent, error texts in one shared format, and path and byte-span conversions for the
 * atomic writer.
 */
#include "base/files/file_io.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "base/process/system_error.hpp"

namespace ostrel::base {
namespace {

constexpr std::size_t READ_BUFFER_SIZE = 8192;

std::string path_error(const std::filesystem::path& path, int error_number) {
  return fmt::format("{}: {}", path.native(), system_error_text(error_number));
}

}  // namespace

tl::expected<void, std::string> write_all(const UniqueFd& file,
                                          std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(file.get(), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return tl::unexpected(system_error_text(errno));
    // A short write advances past the bytes written and writes the rest.
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

tl::expected<std::optional<std::string>, std::string> read_file_if_present(
    const std::filesystem::path& path) {
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file) {
    // Only ENOENT counts as absent; a file that exists but cannot be opened, for example for lack
    // of permission, is an error.
    if (errno == ENOENT) return std::optional<std::string>{};
    return tl::unexpected(path_error(path, errno));
  }
  std::string content;
  std::array<char, READ_BUFFER_SIZE> buffer{};
  while (true) {
    // Reads in 8192-byte chunks and appends them; a read interrupted by a signal is retried.
    const ssize_t count = ::read(file.get(), buffer.data(), buffer.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return tl::unexpected(path_error(path, errno));
    }
    if (count == 0) return content;
    content.append(buffer.data(), static_cast<std::size_t>(count));
  }
}

std::string file_error(std::string_view what, const std::filesystem::path& path,
                       std::string_view reason) {
  return fmt::format("{} {}: {}", what, path.string(), reason);
}

std::string file_error(std::string_view what, const std::filesystem::path& path) {
  return file_error(what, path, system_error_text(errno));
}

std::filesystem::path folder_of(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path();
  // /a/conf.json gives /a, while conf.json has an empty parent and gives the current folder.
  return folder.empty() ? std::filesystem::path(".") : folder;
}

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  // The span views the text's own bytes and is valid only while the text is.
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace ostrel::base
