/*
 * Reads and writes the saved window-state table as one file, using parse_window_state to read it
 * and format_window_state to write it.
 */
#include "base/files/atomic_file.hpp"
#include "base/files/file_io.hpp"
#include "components/window_state/window_state_file.hpp"

namespace ostrel::components::window_state {
namespace {

// The window's geometry is the user's own.
constexpr base::FileMode WINDOW_STATE_MODE{.mode = 0600};

}  // namespace

WindowStateTable load_window_state(const std::filesystem::path& file) {
  const auto text = base::read_file_if_present(file);
  // A failed read and an absent or empty result both give an empty table rather than an error.
  if (!text || !*text) return {};
  return parse_window_state(**text);
}

tl::expected<void, std::string> save_window_state(const std::filesystem::path& file,
                                                  const WindowStateTable& table) {
  const std::string text = format_window_state(table);
  // The write is atomic with mode 0600, and any failure comes back to the caller as text.
  return base::write_file_atomically(file, base::bytes_of(text), WINDOW_STATE_MODE);
}

}  // namespace ostrel::components::window_state
