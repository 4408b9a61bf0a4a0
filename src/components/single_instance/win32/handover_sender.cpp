/*
 * Delivers a later start's payload to the running instance. It polls for the hand-over window by
 * class and name, lets that window's process take the foreground, then sends the payload as one
 * synchronous WM_COPYDATA with a timeout. Failures come back as HandoverError values: not_found
 * when no window turned up in time, and not_delivered for an oversized payload or a failed or
 * timed-out send.
 */
#include "components/single_instance/win32/handover_sender.hpp"

#include <fmt/format.h>
#include <windows.h>

#include <limits>
#include <string>
#include <thread>

#include "base/win32/system_error.hpp"
#include "base/win32/wide_text.hpp"
#include "components/single_instance/handover_message.hpp"

namespace ostrel::components::single_instance {
namespace {

constexpr std::string_view NOT_FOUND = "no window {} answered after {} attempts";
constexpr std::string_view TOO_LONG = "the message is longer than a window message can carry";

HandoverError not_delivered(std::string detail) {
  return {.failure = HandoverFailure::not_delivered, .detail = std::move(detail)};
}

// Makes timing.attempts lookups and sleeps after each miss. With 3 attempts that is at most three
// lookups and three sleeps; with 0 or fewer there is no lookup and the result is null.
HWND find_window(const HandoverObjects& objects, const HandoverTiming& timing) {
  for (int attempt = 0; attempt < timing.attempts; ++attempt) {
    HWND window = ::FindWindowW(objects.window_class.c_str(), objects.window_name.c_str());
    if (window != nullptr) return window;
    std::this_thread::sleep_for(timing.retry_delay);
  }
  return nullptr;
}

}  // namespace

tl::expected<void, HandoverError> send_to_running_instance(const HandoverObjects& objects,
                                                           std::string_view payload,
                                                           const HandoverTiming& timing) {
  // cbData is a DWORD, so a longer payload would not fit the cast below; it is refused before any
  // window is searched for.
  if (payload.size() > std::numeric_limits<DWORD>::max()) {
    return tl::unexpected(not_delivered(std::string(TOO_LONG)));
  }
  HWND window = find_window(objects, timing);
  if (window == nullptr) {
    return tl::unexpected(HandoverError{
        .failure = HandoverFailure::not_found,
        .detail =
            fmt::format(NOT_FOUND, base::win32::to_utf8(objects.window_name), timing.attempts)});
  }
  // Without this, Windows keeps the running instance from bringing its window to the front.
  DWORD process_id = 0;
  ::GetWindowThreadProcessId(window, &process_id);
  if (process_id != 0) ::AllowSetForegroundWindow(process_id);

  COPYDATASTRUCT data{};
  data.dwData = KIND_ARGUMENTS;
  data.cbData = static_cast<DWORD>(payload.size());
  data.lpData = const_cast<char*>(payload.data());
  DWORD_PTR answer = 0;
  // SendMessageTimeoutW returns 0 both on a system error and when the receiver does not answer
  // within send_limit. The answer value itself is never inspected.
  if (::SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), 0,
                            static_cast<UINT>(timing.send_limit.count()), &answer) == 0) {
    return tl::unexpected(not_delivered(base::win32::last_error_text()));
  }
  return {};
}

}  // namespace ostrel::components::single_instance
