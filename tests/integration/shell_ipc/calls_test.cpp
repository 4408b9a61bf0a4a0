/*
 * Integration tests that load small pages into real windows and check how a page's call to the
 * shell is handled. The gate sees the command key, window label and origin, and refused, malformed
 * or non-call requests get an answer before any command runs. Payloads arrive as JSON or bytes,
 * and each call is settled once whatever the handler does. Each test registers handlers with
 * on_command, serves pages from a PageServer, opens a window and then reads the page's findings in
 * arrival order with next_report. dispatched_ and gate_calls_ show what reached the commands and
 * the gate.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>

#include "page_call_fixture.hpp"

namespace ostrel::shell {
namespace {

using base::Json;
using testing::PageServer;
using testing::pump_until;

// Drops the last character of the server's root URL, its trailing slash, so the result matches the
// origin string the gate records.
std::string origin_of(const PageServer& server) {
  std::string address = server.url("");
  address.pop_back();
  return address;
}

TEST_F(PageCallTest, TheGateDecidesWithTheKeyAsSentTheWindowAndTheEnginesOrigin) {
  // The odd key mixes non-ASCII, `%`, `/`, `?`, `#` and a trailing space, so a refusal naming it
  // proves the gate got the key undecoded and untrimmed. That trailing space is why the expected
  // message has two spaces before "not".
  refused_ = {"plugin:window|set_title", "Odd key é|%/?# "};
  PageServer server({{"index.html", page(R"JS(
    (async () => {
      const shell = window.__OSTREL_SHELL__;
      await report({
        refused: await outcome(shell.invoke('plugin:window|set_title', { title: 'x' })),
        odd: await outcome(shell.invoke('Odd key é|%/?# ', {})),
        admitted: await outcome(shell.invoke('not-a-command', {})),
      });
    })();)JS")}});
  ASSERT_TRUE(open("main", server.url("index.html")));

  // "not-a-command" passes the gate because it is not in refused_, but no handler matches it, so
  // dispatch returns false and the page sees "not found".
  EXPECT_EQ(next_report(), Json::parse(R"({
      "refused": {"ok": false, "value": "Command plugin:window|set_title not allowed by ACL"},
      "odd": {"ok": false, "value": "Command Odd key é|%/?#  not allowed by ACL"},
      "admitted": {"ok": false, "value": "Command not-a-command not found"}})"));
  EXPECT_TRUE(std::find(gate_calls_.begin(), gate_calls_.end(),
                        GateCall{"Odd key é|%/?# ", "main", origin_of(server)}) !=
              gate_calls_.end());
  // "report" appears because dispatch records every command that got past the gate, including the
  // page's final report call.
  EXPECT_EQ(dispatched_, (std::vector<std::string>{"not-a-command", "report"}))
      << "refused calls never reach a command";
}

// One frame comes from a second server, so it is cross-origin. The other is sandboxed with only
// allow-scripts, which gives it an opaque origin that the gate sees as "null". Both frames sit in
// the "main" window and call through rawCall, bypassing the page bridge.
TEST_F(PageCallTest, FramesAreNamedByTheirOwnOrigin) {
  PageServer other({{"frame.html", page(R"JS(
    rawCall('from-frame', '{}').then((found) => parent.postMessage(found, '*'));)JS")}});
  PageServer server({{"index.html", page(R"JS(
    const answers = [];
    window.addEventListener('message', (event) => {
      answers.push(event.data);
      if (answers.length === 2) report(answers);
    });
    for (const [src, sandboxed] of [[')JS" +
                                         other.url("frame.html") + R"JS(', false],
                                    ['frame.html', true]]) {
      const frame = document.createElement('iframe');
      if (sandboxed) frame.sandbox = 'allow-scripts';
      frame.src = src;
      document.body.append(frame);
    })JS")},
                     {"frame.html", page(R"JS(
    rawCall('from-sandbox', '{}').then((found) => parent.postMessage(found, '*'));)JS")}});
  ASSERT_TRUE(open("main", server.url("index.html")));

  const auto answers = next_report();
  ASSERT_TRUE(answers);
  EXPECT_EQ(answers->size(), 2U);
  for (const auto& answer : *answers) EXPECT_EQ(answer["status"], 400) << answer;
  EXPECT_TRUE(std::find(gate_calls_.begin(), gate_calls_.end(),
                        GateCall{"from-frame", "main", origin_of(other)}) != gate_calls_.end());
  EXPECT_TRUE(std::find(gate_calls_.begin(), gate_calls_.end(),
                        GateCall{"from-sandbox", "main", "null"}) != gate_calls_.end());
}

// An image load, a no-cors POST, a GET and a POST to a host other than "invoke" all use the IPC
// scheme, but none may count as a call. The image fails, the wrong host answers 404, and the gate
// is never asked.
TEST_F(PageCallTest, RequestsThatAreNoPageCallsNeverReachTheGate) {
  PageServer server({{"index.html", page(R"JS(
    (async () => {
      const image = await new Promise((resolve) => {
        const img = new Image();
        img.onload = () => resolve('loaded');
        img.onerror = () => resolve('failed');
        img.src = 'ostrel-ipc://invoke/from-image';
      });
      const noCors = await fetch('ostrel-ipc://invoke/from-no-cors',
                                 { method: 'POST', mode: 'no-cors', body: '{}' })
          .then((response) => response.type, (error) => String(error));
      const get = await rawCall('from-get', undefined, { method: 'GET' });
      const route = await fetch('ostrel-ipc://elsewhere/from-route', { method: 'POST', body: '{}' })
          .then((response) => response.status, (error) => String(error));
      await report({ image, noCors, get, route });
    })();)JS")}});
  ASSERT_TRUE(open("main", server.url("index.html")));

  const auto found = next_report();
  ASSERT_TRUE(found);
  EXPECT_EQ((*found)["image"], "failed");
  EXPECT_EQ((*found)["route"], 404);
  for (const char* key : {"from-image", "from-no-cors", "from-get", "from-route"}) {
    EXPECT_FALSE(gate_was_asked(key)) << key;
  }
  EXPECT_EQ(dispatched_, std::vector<std::string>{"report"});
}

TEST_F(PageCallTest, ArgumentsArriveAsJsonOrAsBytes) {
  on_command("echo", [](Invoke& invoke) {
    // The payload is a variant: parsed JSON for ordinary calls, or a byte vector when the page
    // sent binary data.
    if (const auto* json = std::get_if<Json>(&invoke.payload.value)) {
      invoke.reply.resolve(Json{{"json", *json}});
    } else {
      invoke.reply.resolve(
          Json{{"bytes", std::get<std::vector<std::uint8_t>>(invoke.payload.value)}});
    }
    return true;
  });
  // Expected results, in order: an object and a string come back as JSON, and a missing argument
  // becomes {}. A subarray starting at index 1 sends only its view, [255, 7]. The Uint16Array
  // buffer sends its bytes in memory order, [1, 2] on a little-endian machine. An empty Uint8Array
  // still arrives as bytes, as [].
  PageServer server({{"index.html", page(R"JS(
    (async () => {
      const shell = window.__OSTREL_SHELL__;
      await report([
        await shell.invoke('echo', { a: [1, 'é', null] }),
        await shell.invoke('echo', 'text'),
        await shell.invoke('echo'),
        await shell.invoke('echo', new Uint8Array([0, 255, 7]).subarray(1)),
        await shell.invoke('echo', new Uint16Array([0x0201]).buffer),
        await shell.invoke('echo', new Uint8Array(0)),
      ]);
    })();)JS")}});
  ASSERT_TRUE(open("main", server.url("index.html")));

  EXPECT_EQ(next_report(), Json::parse(R"([
      {"json": {"a": [1, "é", null]}}, {"json": "text"}, {"json": {}},
      {"bytes": [255, 7]}, {"bytes": [1, 2]}, {"bytes": []}])"));
}

// The limit is 16 * 1024 * 1024 = 16777216 bytes. Exactly that many is accepted, and one more is
// refused with 400. The "?payload=bytes" query makes the body go through as bytes. Only the
// at-limit call reaches "size", which is why dispatched_ holds a single "size".
TEST_F(PageCallTest, BodiesTooLargeOrNotJsonAreRefusedBeforeTheCommand) {
  on_command("size", [](Invoke& invoke) {
    invoke.reply.resolve(std::get<std::vector<std::uint8_t>>(invoke.payload.value).size());
    return true;
  });
  PageServer server({{"index.html", page(R"JS(
    (async () => {
      const limit = 16 * 1024 * 1024;
      const bytes = (count) => rawCall('size', new Uint8Array(count), {}, '?payload=bytes');
      await report({
        notJson: await rawCall('size', 'not json'),
        cut: await rawCall('size', '{"a":'),
        atLimit: await bytes(limit),
        overLimit: await bytes(limit + 1),
      });
    })();)JS")}});
  ASSERT_TRUE(open("main", server.url("index.html")));

  const auto found = next_report();
  ASSERT_TRUE(found);
  EXPECT_EQ((*found)["atLimit"], Json::parse(R"({"status": 200, "value": 16777216})"));
  EXPECT_EQ((*found)["overLimit"], Json::parse(R"({"status": 400,
                            "value": "the call's payload is larger than 16777216 bytes"})"));
  for (const char* key : {"notJson", "cut"}) {
    EXPECT_EQ((*found)[key]["status"], 400) << key;
    EXPECT_TRUE((*found)[key]["value"].get<std::string>().starts_with(
        "the call's arguments are not JSON: "))
        << (*found)[key];
  }
  EXPECT_EQ(dispatched_, (std::vector<std::string>{"size", "report"}));
}

TEST_F(PageCallTest, EveryCallIsAnsweredOnceWhicheverThreadOrOutcome) {
  on_command("later", [](Invoke& invoke) {
    // The thread captures its own copy of the reply, so it can answer after the handler has
    // returned. The reject after the resolve must not change the outcome.
    std::thread([reply = invoke.reply] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      reply.resolve("from a thread");
      reply.reject("too late");
    }).detach();
    return true;
  });
  // Returning true without replying must still settle the page's promise, with "the command ended
  // without a reply".
  on_command("dropped", [](Invoke&) { return true; });
  on_command("throws", [](Invoke&) -> bool { throw std::runtime_error("boom"); });
  PageServer server({{"index.html", page(R"JS(
    (async () => {
      const shell = window.__OSTREL_SHELL__;
      await report([
        await outcome(shell.invoke('later', {})),
        await outcome(shell.invoke('dropped', {})),
        await outcome(shell.invoke('throws', {})),
        await outcome(shell.invoke('later', {})),
      ]);
    })();)JS")}});
  ASSERT_TRUE(open("main", server.url("index.html")));

  EXPECT_EQ(next_report(), Json::parse(R"([
      {"ok": true, "value": "from a thread"},
      {"ok": false, "value": "the command ended without a reply"},
      {"ok": false, "value": "the command failed: boom"},
      {"ok": true, "value": "from a thread"}])"));
}

TEST_F(PageCallTest, AnAnswerAfterThePageWentAwayIsDroppedHarmlessly) {
  std::vector<Invoke> held;
  // Moving each Invoke into held keeps its reply alive past the handler, so it can be answered
  // after its page is gone.
  on_command("hold", [&](Invoke& invoke) {
    held.push_back(std::move(invoke));
    return true;
  });
  PageServer server({{"hold.html", page(R"JS(
    window.__OSTREL_SHELL__.invoke('hold', {});
    report('holding');)JS")},
                     {"next.html", page(R"JS(
    (async () => {
      await report('next');
      await window.__OSTREL_SHELL__.listen('go', async () => report('still answering'));
      await report('listening');
    })();)JS")}});
  auto main = open("main", server.url("hold.html"));
  auto other = open("other", server.url("hold.html"));
  ASSERT_TRUE(main && other);
  ASSERT_EQ(next_report(), "holding");
  ASSERT_EQ(next_report(), "holding");
  ASSERT_TRUE(pump_until([&] { return held.size() == 2; }));

  // One page navigates away, the other's window closes; then both calls are answered.
  ASSERT_TRUE(main->webview()->navigate(*base::Url::parse(server.url("next.html"))));
  ASSERT_EQ(next_report(), "next");
  ASSERT_EQ(next_report(), "listening");
  ASSERT_TRUE(other->close());
  ASSERT_TRUE(pump_until([&] { return app().windows().size() == 1; }));
  // Both replies now point at pages that no longer exist: one was navigated away, the other's
  // window was closed.
  for (const auto& call : held) call.reply.resolve("late");
  // Leaves time for the late answers to be delivered or dropped before checking that the window
  // still works.
  testing::pump_for(std::chrono::milliseconds(300));

  // main's new page still gets events, so answering the stale calls did not disturb it.
  ASSERT_TRUE(app().emit("go", nullptr));
  EXPECT_EQ(next_report(), "still answering");
}

}  // namespace
}  // namespace ostrel::shell
