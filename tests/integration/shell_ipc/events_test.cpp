/*
 * Tests of events sent from the program to pages. Listeners in several windows receive events in
 * emission order and without user activation, and unlisten and reload remove handlers. Listening
 * also passes through the gate, and event names are checked. Pages report "listening" once their
 * handlers are registered, so the test emits only after that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_call_fixture.hpp"

namespace ostrel::shell {
namespace {

using base::Json;
using testing::PageServer;

// Listens to the named events and reports, once `count` have come, what came in which order,
// and whether the page had user activation while it handled them.
std::string collector(const std::string& events, int count) {
  // `events` is pasted in as a JavaScript array literal and `count` as a number. The page sends
  // one report once seen reaches that count, and activated records whether any handler ran with
  // user activation.
  return page(R"JS(
    (async () => {
      const shell = window.__OSTREL_SHELL__;
      const seen = [];
      let activated = false;
      for (const name of )JS" +
              events + R"JS() {
        await shell.listen(name, (event) => {
          activated ||= navigator.userActivation.isActive || navigator.userActivation.hasBeenActive;
          seen.push([event.event, event.payload]);
          if (seen.length === )JS" +
              std::to_string(count) + R"JS() report({ seen, activated });
        });
      }
      await report('listening');
    })();)JS");
}

TEST_F(PageCallTest, EventsReachEveryListeningPageInOrderWithoutUserActivation) {
  // Ticks are sent for i = 0 to 499, plus a tock whenever i is a multiple of 100 (0, 100, 200, 300
  // and 400). That gives 505 events for both.html and 500 for ticks.html.
  PageServer server({{"both.html", collector(R"(["tick", "tock"])", 505)},
                     {"ticks.html", collector(R"(["tick"])", 500)}});
  ASSERT_TRUE(open("main", server.url("both.html")));
  ASSERT_EQ(next_report(), "listening");
  ASSERT_TRUE(open("second", server.url("ticks.html")));
  ASSERT_EQ(next_report(), "listening");
  int heard_in_program = 0;
  app().listen("tick", [&](const std::string&) { ++heard_in_program; });

  Json both = Json::array();
  Json ticks = Json::array();
  for (int i = 0; i < 500; ++i) {
    ASSERT_TRUE(app().emit("tick", Json{{"n", i}}));
    both.push_back(Json::array({"tick", Json{{"n", i}}}));
    ticks.push_back(Json::array({"tick", Json{{"n", i}}}));
    if (i % 100 == 0) {
      ASSERT_TRUE(app().emit("tock", i));
      both.push_back(Json::array({"tock", i}));
    }
  }
  // Emitting an event nobody listens to still succeeds.
  ASSERT_TRUE(app().emit("nobody-listens", "x"));

  const auto first = next_report();
  const auto second = next_report();
  ASSERT_TRUE(first && second);
  // The two pages may finish in either order.
  const Json& from_both = (*first)["seen"].size() == 505 ? *first : *second;
  const Json& from_ticks = (*first)["seen"].size() == 505 ? *second : *first;
  EXPECT_EQ(from_both, (Json{{"seen", both}, {"activated", false}}));
  EXPECT_EQ(from_ticks, (Json{{"seen", ticks}, {"activated", false}}));
  // The program-side listener hears ticks too, but tocks do not reach it.
  EXPECT_EQ(heard_in_program, 500);
}

// The first tick handler is removed twice, and the second removal must not fail, or "listening"
// would never be reported. The second handler reloads the page. sessionStorage survives the
// reload, so the new page listens only to "tock".
TEST_F(PageCallTest, UnlistenedHandlersAndReloadedPagesHearNothingMore) {
  PageServer server({{"index.html", page(R"JS(
    (async () => {
      const shell = window.__OSTREL_SHELL__;
      if (sessionStorage.getItem('reloaded')) {
        await shell.listen('tock', (event) => report(['after reload', event.event]));
        await report('listening again');
        return;
      }
      const first = await shell.listen('tick', () => report('first handler'));
      await shell.listen('tick', async () => {
        await report('second handler');
        sessionStorage.setItem('reloaded', 'yes');
        location.reload();
      });
      await shell.unlisten(first);
      await shell.unlisten(first);
      await report('listening');
    })();)JS")}});
  ASSERT_TRUE(open("main", server.url("index.html")));
  ASSERT_EQ(next_report(), "listening");

  ASSERT_TRUE(app().emit("tick", 1));
  EXPECT_EQ(next_report(), "second handler");
  ASSERT_EQ(next_report(), "listening again");
  // This tick must reach no one, because the handlers registered before the reload are gone.
  ASSERT_TRUE(app().emit("tick", 2));
  ASSERT_TRUE(app().emit("tock", 3));
  EXPECT_EQ(next_report(), Json::array({"after reload", "tock"}));
  // Waits long enough for any stray report to arrive; there must be none.
  testing::pump_for(std::chrono::milliseconds(300));
  EXPECT_EQ(next_report_if_any(), std::nullopt);
}

// A rejected name, a handler that is not a function, and raw listen or unlisten calls with bad
// arguments are each refused with their own message.
TEST_F(PageCallTest, ListeningIsGatedAndTheEventNameChecked) {
  PageServer server({{"index.html", page(R"JS(
    (async () => {
      const shell = window.__OSTREL_SHELL__;
      await report([
        await outcome(shell.listen('bad name!', () => {})),
        await outcome(shell.listen('tick', 'not a function')),
        await outcome(shell.invoke('plugin:event|listen', { event: 'tick' })),
        await outcome(shell.invoke('plugin:event|unlisten', {})),
      ]);
    })();)JS")}});
  ASSERT_TRUE(open("main", server.url("index.html")));
  EXPECT_EQ(next_report(),
            Json::array({
                Json{{"ok", false},
                     {"value",
                      "Event name must include only alphanumeric "
                      "characters, `-`, `/`, `:` and `_`."}},
                Json{{"ok", false}, {"value", "listen needs a handler function"}},
                Json{{"ok", false},
                     {"value", R"(plugin:event|listen takes {"event": <event name>, )"
                               R"("handler": <handler number>})"}},
                Json{{"ok", false},
                     {"value", R"(plugin:event|unlisten takes {"handler": )"
                               R"(<handler number>})"}},
            }));

  // The gate is asked on every call, so refusing the key now affects only pages opened afterwards.
  refused_ = {"plugin:event|listen"};
  PageServer refused({{"index.html", page(R"JS(
    (async () => {
      await report(await outcome(window.__OSTREL_SHELL__.listen('tick', () => {})));
    })();)JS")}});
  ASSERT_TRUE(open("second", refused.url("index.html")));
  EXPECT_EQ(next_report(),
            (Json{{"ok", false}, {"value", "Command plugin:event|listen not allowed by ACL"}}));
}

}  // namespace
}  // namespace ostrel::shell
