#pragma once

#include <string_view>
#include <tl/expected.hpp>

#include "components/single_instance/handover_client.hpp"
#include "components/single_instance/win32/handover_objects.hpp"

namespace ostrel::components::single_instance {

// A later start's end: looks for the running instance's hand-over window (timing.attempts
// times, timing.retry_delay after each miss), lets that instance take the foreground, and
// sends the payload as WM_COPYDATA of kind KIND_ARGUMENTS, waiting at most timing.send_limit.
tl::expected<void, HandoverError> send_to_running_instance(const HandoverObjects& objects,
                                                           std::string_view payload,
                                                           const HandoverTiming& timing = {});

}  // namespace ostrel::components::single_instance
