/*
 * Formats the window-state table by hand as indented JSON text, with one object per label in the
 * map's sorted label order and each record's fields in a fixed order.
 */
#include <nlohmann/json.hpp>
#include <string>

#include "components/window_state/window_state_file.hpp"

namespace ostrel::components::window_state {
namespace {

std::string quoted(const std::string& text) {
  // Labels go through the JSON library so quotes and control characters are escaped. Invalid UTF-8
  // is replaced rather than throwing, and with ensure_ascii false other characters pass through as
  // they are.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string flag(bool value) { return value ? "true" : "false"; }

void append_record(std::string& out, const WindowStateRecord& record) {
  out += "{\n";
  out += "    \"width\": " + std::to_string(record.width) + ",\n";
  out += "    \"height\": " + std::to_string(record.height) + ",\n";
  out += "    \"x\": " + std::to_string(record.x) + ",\n";
  out += "    \"y\": " + std::to_string(record.y) + ",\n";
  out += "    \"prev_x\": " + std::to_string(record.prev_x) + ",\n";
  out += "    \"prev_y\": " + std::to_string(record.prev_y) + ",\n";
  out += "    \"maximized\": " + flag(record.maximized) + ",\n";
  out += "    \"visible\": " + flag(record.visible) + ",\n";
  out += "    \"decorated\": " + flag(record.decorated) + ",\n";
  out += "    \"fullscreen\": " + flag(record.fullscreen) + "\n";
  out += "  }";
}

}  // namespace

std::string format_window_state(const WindowStateTable& table) {
  // An empty table is written as {} on one line.
  if (table.empty()) return "{}";
  std::string out = "{";
  // The first entry is preceded by a newline alone and later ones by a comma and newline, so no
  // trailing comma is written.
  const char* separator = "\n";
  for (const auto& [label, record] : table) {
    out += separator;
    out += "  " + quoted(label) + ": ";
    append_record(out, record);
    separator = ",\n";
  }
  out += "\n}";
  return out;
}

}  // namespace ostrel::components::window_state
