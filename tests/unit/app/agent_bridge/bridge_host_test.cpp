/*
 * Checks that a BridgeHost built from the application sends an emitted event both to listeners
 * registered on the app and to the pages, with its keys re-sorted. It also checks that the host
 * carries the app's resource directory and the folder that holds the running executable.
 */
#include "app/agent_bridge/bridge_host.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/paths/paths.hpp"
#include "shell/app.hpp"
#include "support/fake_shell/fake_shell.hpp"

namespace ostrel::app {
namespace {

using base::Json;

TEST(AppBridgeHost, EventsGoToThePagesAndListenersThroughTheApplication) {
  auto [app, fake] = testing::build_fake_app();
  std::vector<std::string> heard;
  app.listen("ai-bridge-event", [&heard](const std::string& payload) { heard.push_back(payload); });

  const BridgeHost host = bridge_host(app);
  ASSERT_TRUE(host.emit_event("ai-bridge-event", Json::parse(R"({"b":null,"a":1})")));
  // Runs the work the fake shell has queued, so the listener and the delivered list hold the event
  // before the checks.
  fake->run_posted();
  // Keys come out sorted: the emitted {"b":null,"a":1} is heard as {"a":1,"b":null}.
  EXPECT_EQ(heard, std::vector<std::string>{R"({"a":1,"b":null})"});
  EXPECT_EQ(fake->delivered, (std::vector<std::pair<std::string, std::string>>{
                                 {"ai-bridge-event", R"({"a":1,"b":null})"}}));

  EXPECT_EQ(host.resource_directory, app.resource_dir());
  EXPECT_EQ(host.sidecar_folder, base::executable_path()->parent_path());
}

}  // namespace
}  // namespace ostrel::app
