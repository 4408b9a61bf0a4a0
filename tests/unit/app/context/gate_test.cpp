/*
 * Checks the shell::Gate that make_gate builds from the access rules and the front-end address.
 * Each case gives a command, a window label and an origin string. The gate must admit only granted
 * commands from window "main" at the hosted origin, refusing popups, other origins, plain http and
 * the origins "null" and empty.
 */
#include "app/context/gate.hpp"

#include <gtest/gtest.h>

#include <string>

#include "app/context/build_config.hpp"
#include "app/context/embedded_config.hpp"

namespace ostrel::app {
namespace {

// A fresh gate is built from the rules for every case.
shell::Gate gate() {
  return make_gate(build_access_rules(build_permission_catalogue(), hosted_origin()).value(),
                   base::Url::parse(hosted_origin() + "/").value());
}

struct GateCase {
  std::string command;
  std::string window;
  std::string origin;
  bool admitted;
};

class Gate : public ::testing::TestWithParam<GateCase> {};

TEST_P(Gate, DecidesByCommandWindowAndOrigin) {
  const auto& c = GetParam();
  EXPECT_EQ(gate()({.command = c.command, .window_label = c.window, .origin = c.origin}),
            c.admitted);
}

const std::string HOSTED = hosted_origin();
// Written without a trailing slash, in the same form as the origin the gate receives.
const std::string HTTP_HOSTED = "http://" + std::string(build_config::HOSTED_HOST);

INSTANTIATE_TEST_SUITE_P(
    Calls, Gate,
    ::testing::Values(GateCase{"ai_bridge_call", "main", HOSTED, true},
                      GateCase{"plugin:window|start_dragging", "main", HOSTED, true},
                      GateCase{"plugin:app|version", "main", HOSTED, true},
                      GateCase{"plugin:window|set_title", "main", HOSTED, false},
                      GateCase{"plugin:opener|open_url", "main", HOSTED, false},
                      GateCase{"ai_bridge_call", "popup-0", HOSTED, false},
                      GateCase{"ai_bridge_info", "main", "https://accounts.google.com", false},
                      GateCase{"plugin:event|listen", "main", HTTP_HOSTED, false},
                      GateCase{"desktop_notify", "main", "null", false},
                      GateCase{"desktop_notify", "main", "", false}));

}  // namespace
}  // namespace ostrel::app
