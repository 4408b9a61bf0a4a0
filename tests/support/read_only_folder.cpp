/*
 * Makes a folder that the running user cannot write to. For root, a tmpfs is mounted on the
 * folder, filled, and remounted read-only. For other users the folder is filled and then chmodded
 * to 0555. `mounted_` records which path was taken, and it picks both the expected error text and
 * the undo step in the destructor.
 */
#include "support/read_only_folder.hpp"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/scratch_folder.hpp"

namespace ostrel::testing {
namespace {

constexpr unsigned long MOUNT_FLAGS = MS_NOSUID | MS_NODEV;

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(const std::filesystem::path& path,
                               const std::map<std::string, std::string>& files)
    : path_(path) {
  std::filesystem::create_directories(path_);
  // The effective user id, not the real one, decides which method is used.
  const bool root = ::geteuid() == 0;
  if (root) {
    if (::mount("tmpfs", path_.c_str(), "tmpfs", MOUNT_FLAGS, "size=1m,mode=0755") != 0) {
      unavailable_ = std::string("root cannot mount a read-only tmpfs here: ") +
                     std::strerror(errno);
      // When mounting fails, no files are written and the folder stays writable by root, so tests
      // must check `unavailable()` first.
      return;
    }
    mounted_ = true;
  }
  // Files are written before the folder is locked, while it is still writable.
  for (const auto& [name, content] : files) write_file(path_ / name, content);
  if (root) {
    if (::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MOUNT_FLAGS,
                nullptr) != 0) {
      unavailable_ = std::string("root cannot remount the tmpfs read-only: ") +
                     std::strerror(errno);
    }
  } else {
    ::chmod(path_.c_str(), 0555);
  }
}

std::string ReadOnlyFolder::refusal() const {
  // These are the texts of EROFS (30) and EACCES (13), matching the method chosen in the
  // constructor.
  return mounted_ ? "Read-only file system (os error 30)" : "Permission denied (os error 13)";
}

ReadOnlyFolder::~ReadOnlyFolder() {
  if (mounted_) {
    ::umount2(path_.c_str(), MNT_DETACH);
  } else {
    ::chmod(path_.c_str(), 0755);
  }
}

}  // namespace ostrel::testing
