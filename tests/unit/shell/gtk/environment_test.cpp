/*
 * Checks which environment fixes the GTK shell applies. The environment helper turns a map into an
 * EnvironmentReader that returns the mapped value, or nullopt when the name is absent. Each case
 * then compares the pairs from environment_fixes with the expected list.
 */
#include "shell/gtk/environment.hpp"

#include <gtest/gtest.h>

#include <map>

namespace ostrel::shell::gtk {
namespace {

EnvironmentReader environment(std::map<std::string, std::string> values) {
  return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
    const auto found = values.find(std::string(name));
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

using Fixes = std::vector<std::pair<std::string, std::string>>;

TEST(EnvironmentFixes, TheDmaBufRendererIsOffOnlyOnTheNvidiaDriverAndOnlyWhenUnset) {
  struct Case {
    std::map<std::string, std::string> environment;
    bool nvidia;
    Fixes fixes;
  };
  // A variable that is present counts as set even when it holds 0 or an empty string. So only the
  // first case, unset on the driver, yields the fix.
  const Case cases[] = {
      {{}, true, {{"WEBKIT_DISABLE_DMABUF_RENDERER", "1"}}},
      {{}, false, {}},
      {{{"WEBKIT_DISABLE_DMABUF_RENDERER", "0"}}, true, {}},
      {{{"WEBKIT_DISABLE_DMABUF_RENDERER", ""}}, true, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(environment_fixes(environment(c.environment), c.nvidia), c.fixes);
  }
}

TEST(EnvironmentFixes, AGdkBackendTheUserSetStands) {
  EXPECT_FALSE(user_chose_gdk_backend(environment({})));
  EXPECT_TRUE(user_chose_gdk_backend(environment({{"GDK_BACKEND", "wayland"}})));
}

}  // namespace
}  // namespace ostrel::shell::gtk
