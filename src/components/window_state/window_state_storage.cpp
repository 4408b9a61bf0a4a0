#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "components/window_state/window_state_file.hpp"

namespace ostrel::components::window_state {
namespace {

std::string system_error_text(const std::string& action) {
  return action + ": " + std::strerror(errno);
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closing can report a delayed write error, so the caller checks it.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Makes the rename itself survive a crash.
void sync_folder(const std::filesystem::path& folder) {
  const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

}  // namespace

WindowStateTable load_window_state(const std::filesystem::path& file) {
  const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return {};
  std::string text;
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t count = ::read(fd.get(), buffer.data(), buffer.size());
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      return {};
    }
    text.append(buffer.data(), static_cast<std::size_t>(count));
  }
  return parse_window_state(text);
}

tl::expected<void, std::string> save_window_state(const std::filesystem::path& file,
                                                  const WindowStateTable& table) {
  const std::filesystem::path folder = file.parent_path();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return tl::unexpected("cannot create " + folder.string() + ": " + error.message());

  std::string temp_name = (folder / (file.filename().string() + ".XXXXXX")).string();
  FileDescriptor fd(::mkostemp(temp_name.data(), O_CLOEXEC));
  if (fd.get() < 0) return tl::unexpected(system_error_text("cannot create " + temp_name));

  const std::string text = format_window_state(table);
  const bool written = write_all(fd.get(), text) && ::fsync(fd.get()) == 0 && fd.close();
  if (!written || ::rename(temp_name.c_str(), file.c_str()) != 0) {
    auto failure = system_error_text("cannot write " + file.string());
    ::unlink(temp_name.c_str());
    return tl::unexpected(std::move(failure));
  }
  sync_folder(folder);
  return {};
}

}  // namespace ostrel::components::window_state
