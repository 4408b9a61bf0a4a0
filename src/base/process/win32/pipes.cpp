/*
 * Creates the pipes that connect a child's standard streams. The input pipe is a named pipe this
 * process creates for overlapped outbound writes; its read end is then opened with CreateFileW as
 * the inheritable child end. The output pipes are anonymous pipes whose read end is made
 * non-inheritable after creation. Failures return the system error text.
 */
#include "base/process/win32/pipes.hpp"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "base/win32/system_error.hpp"

namespace ostrel::base::win32 {
namespace {

constexpr std::wstring_view PIPE_NAME_PREFIX = L"\\\\.\\pipe\\ostrel-child-input-";
constexpr DWORD PIPE_BUFFER_SIZE = 64 * 1024;

SECURITY_ATTRIBUTES inheritable() {
  return SECURITY_ATTRIBUTES{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
}

std::wstring unique_pipe_name() {
  static std::atomic<std::uint64_t> counter{0};
  std::random_device random;
  // The process id and counter keep names distinct within and across running processes. The salt
  // adds two random draws, one for the high half and one for the low half.
  const std::uint64_t salt = (std::uint64_t{random()} << 32) | random();
  return std::wstring(PIPE_NAME_PREFIX) + std::to_wstring(::GetCurrentProcessId()) + L"-" +
         std::to_wstring(counter.fetch_add(1)) + L"-" + std::to_wstring(salt);
}

}  // namespace

tl::expected<PipeEnds, std::string> input_pipe() {
  const std::wstring name = unique_pipe_name();
  // FILE_FLAG_FIRST_PIPE_INSTANCE makes creation fail if the name already exists, and the limit of
  // one instance blocks any second server instance. This end gets no security attributes, so it is
  // not inherited.
  UniqueHandle parent(::CreateNamedPipeW(
      name.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
      PIPE_BUFFER_SIZE, PIPE_BUFFER_SIZE, 0, nullptr));
  if (!parent) return tl::unexpected(last_error_text());
  SECURITY_ATTRIBUTES attributes = inheritable();
  UniqueHandle child(::CreateFileW(name.c_str(), GENERIC_READ, 0, &attributes, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!child) return tl::unexpected(last_error_text());
  return PipeEnds{std::move(parent), std::move(child)};
}

tl::expected<PipeEnds, std::string> output_pipe() {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  SECURITY_ATTRIBUTES attributes = inheritable();
  if (!::CreatePipe(&read, &write, &attributes, PIPE_BUFFER_SIZE)) {
    return tl::unexpected(last_error_text());
  }
  PipeEnds ends{UniqueHandle(read), UniqueHandle(write)};
  if (!::SetHandleInformation(ends.parent.get(), HANDLE_FLAG_INHERIT, 0)) {
    return tl::unexpected(last_error_text());
  }
  return ends;
}

}  // namespace ostrel::base::win32
