#pragma once

#include "app/context/access_rules.hpp"
#include "base/url/url.hpp"
#include "shell/shell_context.hpp"

namespace ostrel::app {

// The shell's permission gate over the access rules. The shell names the calling page by its
// origin, which is all the grants look at; a caller without a tuple origin ("null") is
// refused. Pages of the front-end address's origin count as local content.
shell::Gate make_gate(AccessRules rules, base::Url frontend_address);

}  // namespace ostrel::app
