/*
 * Maps each RunEvent to a name spelled like its enumerator.
 */
#include "shell/run_event.hpp"

namespace ostrel::shell {

std::string_view run_event_name(RunEvent event) {
  switch (event) {
    case RunEvent::ready:
      return "ready";
    case RunEvent::exit_requested:
      return "exit_requested";
    case RunEvent::exit:
      return "exit";
    case RunEvent::display_lost:
      return "display_lost";
  }
  // Reached only for a value outside the enum, such as one cast from an integer.
  return "unknown";
}

}  // namespace ostrel::shell
