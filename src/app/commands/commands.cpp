/*
 * Maps a call's command name to its handler by scanning a fixed table in order; the first match
 * wins.
 */
#include "app/commands/commands.hpp"

#include <string_view>

#include "app/commands/bridge_commands.hpp"
#include "app/notifications/notification_commands.hpp"

namespace ostrel::app {
namespace {

struct CommandRow {
  std::string_view name;
  void (*answer)(shell::Invoke& invoke);
};

// Adding a command needs only a row here. A repeated name would be shadowed by the earlier row.
constexpr CommandRow COMMAND_TABLE[] = {
    {DESKTOP_NOTIFY, &answer_desktop_notify},
    {DESKTOP_SET_BADGE, &answer_desktop_set_badge},
    {AI_BRIDGE_INFO, &answer_ai_bridge_info},
    {AI_BRIDGE_CALL, &start_ai_bridge_call},
    {AI_BRIDGE_PICK_FOLDER, &start_ai_bridge_pick_folder},
};

}  // namespace

bool dispatch_command(shell::Invoke& invoke) {
  for (const auto& row : COMMAND_TABLE) {
    if (row.name == invoke.command) {
      row.answer(invoke);
      return true;
    }
  }
  return false;
}

}  // namespace ostrel::app
