#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "components/window_state/window_state_record.hpp"

namespace ostrel::components::window_state {

inline constexpr std::string_view WINDOW_STATE_FILE_NAME = ".window-state.json";

// The table a file's text holds. Any record without all ten members, each once and of its
// type, or text that is not one JSON object, gives an empty table.
WindowStateTable parse_window_state(std::string_view text);

// Two-space indent, one member per line, record members in their declared order, no final
// newline.
std::string format_window_state(const WindowStateTable& table);

// A missing or unreadable file reads as an empty table.
WindowStateTable load_window_state(const std::filesystem::path& file);

// Replaces the file atomically, creating its folder when missing: a crash or a full disk
// leaves either the old file or the new one.
tl::expected<void, std::string> save_window_state(const std::filesystem::path& file,
                                                  const WindowStateTable& table);

}  // namespace ostrel::components::window_state
