/*
 * Decides between a first and a later start through a named mutex. The process that creates the
 * mutex keeps it, together with a new hand-over window, as a FirstInstance. A process that finds
 * the mutex already there sends its working directory and arguments to the running instance and
 * returns an empty result. Hand-over failures are only logged.
 */
#include "components/single_instance/win32/instance_guard.hpp"

#include <windows.h>

#include <utility>

#include "base/log/log.hpp"
#include "base/win32/command_line.hpp"
#include "base/win32/system_error.hpp"
#include "base/win32/wide_text.hpp"
#include "components/single_instance/log_target.hpp"
#include "components/single_instance/win32/handover_sender.hpp"

namespace ostrel::components::single_instance {
namespace {

constexpr std::string_view NOT_FOUND_WARNING =
    "could not find the running instance, the start's arguments are lost: {}";
constexpr std::string_view NOT_DELIVERED_WARNING =
    "could not hand the start's arguments to the running instance: {}";

std::string working_directory() {
  std::wstring buffer(MAX_PATH, L'\0');
  // GetCurrentDirectoryW returns 0 on failure, the length without the terminator on success, or
  // the needed size including it. A 300-character directory in the 260-wide buffer returns 301,
  // the buffer grows to 301, and the next call returns 300.
  while (true) {
    const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) return {};
    // Too small a buffer: the length returned is the size needed.
    if (length < buffer.size())
      return base::win32::to_utf8(std::wstring_view(buffer.data(), length));
    buffer.resize(length);
  }
}

}  // namespace

SecondStart this_process_start() {
  return {.working_directory = working_directory(),
          .arguments = base::win32::command_line_arguments()};
}

tl::expected<std::optional<FirstInstance>, std::string> claim_instance(
    std::string_view identifier, const SecondStart& this_start, HandoverWindow::Receiver receiver,
    const HandoverTiming& timing) {
  const HandoverObjects objects = handover_objects(identifier);
  base::win32::UniqueHandle mutex(::CreateMutexW(nullptr, TRUE, objects.mutex.c_str()));
  // Read at once, before any other call can overwrite it. With ERROR_ALREADY_EXISTS the handle is
  // valid, but this process was not given ownership.
  const DWORD created = ::GetLastError();
  if (!mutex) return tl::unexpected(base::win32::system_error_text(created));

  if (created != ERROR_ALREADY_EXISTS) {
    auto window = HandoverWindow::create(objects, std::move(receiver));
    if (!window) return tl::unexpected(window.error());
    return FirstInstance(std::move(mutex), std::move(*window));
  }

  // A later start keeps no hold on the mutex while it hands over.
  mutex.reset();
  const std::string payload =
      encode_handover_payload(this_start.working_directory, this_start.arguments);
  if (auto sent = send_to_running_instance(objects, payload, timing); !sent) {
    // The two warnings differ only in cause; in both cases the start is dropped and the result is
    // still an empty value rather than an error.
    if (sent.error().failure == HandoverFailure::not_found) {
      OSTREL_LOG_WARN(LOG_TARGET, NOT_FOUND_WARNING, sent.error().detail);
    } else {
      OSTREL_LOG_WARN(LOG_TARGET, NOT_DELIVERED_WARNING, sent.error().detail);
    }
  }
  return std::optional<FirstInstance>{};
}

}  // namespace ostrel::components::single_instance
