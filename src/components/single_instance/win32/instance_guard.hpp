#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "base/win32/unique_handle.hpp"
#include "components/single_instance/handover_client.hpp"
#include "components/single_instance/handover_message.hpp"
#include "components/single_instance/win32/handover_window.hpp"

namespace ostrel::components::single_instance {

// What the first instance holds for as long as it runs: the instance mutex and the hand-over
// window. The window goes before the mutex.
class FirstInstance {
 public:
  FirstInstance(base::win32::UniqueHandle mutex, HandoverWindow window)
      : mutex_(std::move(mutex)), window_(std::move(window)) {}

  HWND window() const noexcept { return window_.get(); }

 private:
  base::win32::UniqueHandle mutex_;
  HandoverWindow window_;
};

// This process's start as a later start hands it over: the working directory (empty when it
// cannot be read) and the arguments, program first, in UTF-8.
SecondStart this_process_start();

// Decides whether this process is the first instance of `identifier` for this user session.
// First: the returned value holds the mutex and the window through which the receiver hears
// later starts, on this thread's message loop. Later: hands `this_start` over to the running
// instance and returns no value, whether or not that succeeded (a failure is logged and the
// start is lost); the caller then ends with exit code 0. Errors leave the caller free to run
// unguarded.
tl::expected<std::optional<FirstInstance>, std::string> claim_instance(
    std::string_view identifier, const SecondStart& this_start, HandoverWindow::Receiver receiver,
    const HandoverTiming& timing = {});

}  // namespace ostrel::components::single_instance
