#pragma once

#include "base/json/json.hpp"
#include "shell/geometry.hpp"
#include "shell/window.hpp"

namespace ostrel::shell {

// How window geometry reaches a page: physical pixels, camel-case member names.
base::Json to_json(PhysicalSize size);
base::Json to_json(PhysicalPosition position);
base::Json to_json(const Monitor& monitor);
base::Json to_json(Theme theme);

}  // namespace ostrel::shell
