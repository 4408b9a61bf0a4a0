// The window-state file reader on any text: it gives a table or an empty one, and the table
// it gives is written and read back unchanged.

#include <cstddef>
#include <cstdint>

#include "components/window_state/window_state_file.hpp"
#include "support/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace window_state = ostrel::components::window_state;
  const auto table = window_state::parse_window_state(ostrel::fuzz::as_text(data, size));
  ostrel::fuzz::require(
      window_state::parse_window_state(window_state::format_window_state(table)) == table,
      "a window-state table reads back differently");
  return 0;
}
