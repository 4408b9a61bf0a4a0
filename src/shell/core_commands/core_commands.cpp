/*
 * Routes a page call whose key reads "plugin:<component>|<command>" to the shell's built-in
 * handler and settles the call with that handler's result. find_core_command strips the prefix,
 * splits the key at the first bar, picks the component by name from a fixed table, then scans that
 * component's command list. dispatch_core_command runs the match and resolves or rejects the
 * reply.
 */
#include "shell/core_commands/core_commands.hpp"

#include <utility>

#include "shell/core_commands/command_table.hpp"
#include "shell/main_thread.hpp"

namespace ostrel::shell {
namespace {

struct CoreComponent {
  std::string_view name;
  std::span<const CoreCommand> (*commands)();
};

constexpr CoreComponent CORE_COMPONENTS[] = {
    {"window", &window_commands},
    {"webview", &webview_commands},
    {"app", &app_commands},
};

const CoreCommand* find_core_command(std::string_view key) {
  if (!key.starts_with(PLUGIN_COMMAND_PREFIX)) return nullptr;
  key.remove_prefix(PLUGIN_COMMAND_PREFIX.size());
  // After the prefix, "window|close" splits into "window" and "close"; a key without a bar matches
  // nothing.
  const std::size_t bar = key.find('|');
  if (bar == std::string_view::npos) return nullptr;
  const std::string_view component = key.substr(0, bar);
  const std::string_view command = key.substr(bar + 1);
  for (const auto& core : CORE_COMPONENTS) {
    if (core.name != component) continue;
    for (const auto& entry : core.commands()) {
      if (entry.name == command) return &entry;
    }
  }
  return nullptr;
}

}  // namespace

bool dispatch_core_command(Invoke& invoke) {
  OSTREL_ASSERT_MAIN_THREAD();
  const CoreCommand* command = find_core_command(invoke.command);
  // False leaves the reply untouched, so the caller can route the key elsewhere.
  if (command == nullptr) return false;
  auto answer = command->run(invoke);
  if (answer) {
    invoke.reply.resolve(std::move(*answer));
  } else {
    invoke.reply.reject(std::move(answer.error()));
  }
  return true;
}

}  // namespace ostrel::shell
