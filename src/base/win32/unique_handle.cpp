/*
 * reset closes the current handle before taking a new one. Move assignment hands the other's
 * handle to reset; a self-move is skipped, since reset would close the handle it then kept.
 */
#include "base/win32/unique_handle.hpp"

namespace ostrel::base::win32 {

UniqueHandle::~UniqueHandle() { reset(); }

UniqueHandle& UniqueHandle::operator=(UniqueHandle&& other) noexcept {
  if (this != &other) reset(other.release());
  return *this;
}

HANDLE UniqueHandle::release() noexcept {
  HANDLE handle = handle_;
  handle_ = nullptr;
  return handle;
}

void UniqueHandle::reset(HANDLE handle) noexcept {
  if (handle_ != nullptr) ::CloseHandle(handle_);
  handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

}  // namespace ostrel::base::win32
