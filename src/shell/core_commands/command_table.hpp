#pragma once

#include <span>
#include <string_view>

#include "base/json/json.hpp"
#include "shell/invoke.hpp"
#include "shell/result.hpp"

namespace ostrel::shell {

// One command of a core component: its name after "plugin:<component>|" and its body, which
// gives the value the call resolves with or the text it is rejected with.
struct CoreCommand {
  std::string_view name;
  Result<base::Json> (*run)(Invoke& invoke);
};

std::span<const CoreCommand> window_commands();
std::span<const CoreCommand> webview_commands();
std::span<const CoreCommand> app_commands();

}  // namespace ostrel::shell
