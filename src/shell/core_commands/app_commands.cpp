/*
 * Defines the app component's core commands, each resolving with the application's name, version
 * or identifier as a JSON value.
 */
#include "shell/app_handle.hpp"
#include "shell/core_commands/command_table.hpp"
#include "shell/invoke.hpp"

namespace ostrel::shell {
namespace {

constexpr CoreCommand APP_COMMANDS[] = {
    {"name", [](Invoke& i) -> Result<base::Json> { return i.app.name(); }},
    {"version", [](Invoke& i) -> Result<base::Json> { return i.app.version(); }},
    {"identifier", [](Invoke& i) -> Result<base::Json> { return i.app.identifier(); }},
};

}  // namespace

std::span<const CoreCommand> app_commands() { return APP_COMMANDS; }

}  // namespace ostrel::shell
