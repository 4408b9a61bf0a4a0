/*
 * Cases for how the bridge reads the companion's output. They cover which lines settle a pending
 * call by its numeric id, how "result" and "error" map to a reply, which lines are logged as
 * unreadable and which are ignored silently, how event lines pass through the EventLog sink, how
 * standard error becomes log records, and how a line that is not UTF-8 ends the process so a new
 * one takes over. The "write" action makes the companion print chosen text. "{id}" in that text
 * stands for the id of the write call itself.
 */
#include <gtest/gtest.h>

#include "bridge_fixture.hpp"

namespace ostrel::app::testing {
namespace {

TEST_F(BridgeTest, RepliesSettleCallsWithTheirResultOrError) {
  struct Case {
    const char* params;
    bool succeeds;
    const char* value;
  };
  // The presence of the "error" key decides failure, even when its value is null, and error wins
  // over result. A missing result reads as null. Values are written with their keys sorted at
  // every depth.
  const Case table[] = {
      {R"({"result":{"b":1,"a":[2,{"d":3,"c":4}]}})", true, R"({"a":[2,{"c":4,"d":3}],"b":1})"},
      {R"({"result":null})", true, "null"},
      {R"({})", true, "null"},
      {R"({"error":null})", false, "null"},
      {R"({"error":null,"result":5})", false, "null"},
      {R"({"error":{"code":"x"},"result":5})", false, R"({"code":"x"})"},
      {R"({"error":"plain"})", false, R"("plain")"},
  };
  for (const auto& [params, succeeds, value] : table) {
    const BridgeReply reply = settle(call("reply", Json::parse(params)));
    ASSERT_EQ(reply.has_value(), succeeds) << params;
    EXPECT_EQ(base::write_json(succeeds ? *reply : reply.error()), value) << params;
  }
}

TEST_F(BridgeTest, LinesWithoutAUsableIdSettleNothing) {
  const Outcome waiting = call("silent");  // id 1
  // Lines that settle nothing: a negative id, -0, the float forms 1.0 and 1e0, an id above the
  // 64-bit range, a string id, an id with no pending call, an array, a bare number and an object
  // without an id.
  const std::string lines =
      "{\"id\":-1,\"result\":1}\n"
      "{\"id\":-0,\"result\":1}\n"
      "{\"id\":1.0,\"result\":1}\n"
      "{\"id\":1e0,\"result\":1}\n"
      "{\"id\":18446744073709551617,\"result\":1}\n"
      "{\"id\":\"1\",\"result\":1}\n"
      "{\"id\":999,\"result\":1}\n"
      "[{\"id\":1}]\n"
      "1\n"
      "{\"other\":1}\n";
  EXPECT_EQ(result_of(call("write", Json{{"text", lines}, {"then_reply", true}})), "written");
  EXPECT_FALSE(settled(waiting));
  // Unlike unparsable lines, these are dropped without any log record.
  EXPECT_TRUE(bridge_log().empty()) << "ignored without a record";

  // With a duplicate id, the first line settles call 1. The second finds no pending call and is
  // dropped.
  EXPECT_EQ(result_of(call("write", Json{{"text",
                                          "{\"id\":1,\"result\":\"first\"}\n"
                                          "{\"id\":1,\"result\":\"second\"}\n"},
                                         {"then_reply", true}})),
            "written");
  EXPECT_EQ(result_of(waiting), "first");
}

TEST_F(BridgeTest, LinesEndedByCarriageReturnAndNewlineAreRead) {
  EXPECT_EQ(result_of(call("write", Json{{"text", "{\"id\":{id},\"result\":\"crlf\"}\r\n"}})),
            "crlf");
}

TEST_F(BridgeTest, ALastLineWithoutNewlineIsRead) {
  // The companion prints the text with no trailing newline and then exits. The reader still
  // delivers it when the output ends.
  EXPECT_EQ(result_of(call("exit", Json{{"text", "{\"id\":{id},\"result\":\"last\"}"}})), "last");
  EXPECT_TRUE(logged("agent bridge (generation 1) exited"));
}

TEST_F(BridgeTest, UnreadableLinesAreLoggedAndSkipped) {
  const std::string deep = std::string(128, '[') + std::string(128, ']');
  // Logged as unreadable: an empty line, two values on one line, a truncated object, and nesting
  // 128 levels deep.
  const std::string lines = "\nnot json\n{\"a\":1} {\"b\":2}\n{\"id\":\n" + deep + "\n";
  EXPECT_EQ(result_of(call("write", Json{{"text", lines}, {"then_reply", true}})), "written");
  EXPECT_EQ(bridge_log(), (std::vector<std::string>{
                              "agent bridge: unreadable line: ",
                              "agent bridge: unreadable line: not json",
                              "agent bridge: unreadable line: {\"a\":1} {\"b\":2}",
                              "agent bridge: unreadable line: {\"id\":",
                              "agent bridge: unreadable line: " + deep,
                          }));
  const std::string nested_127 = std::string(127, '[') + std::string(127, ']');
  EXPECT_EQ(result_of(call("write", Json{{"text", nested_127 + "\n"}, {"then_reply", true}})),
            "written");
  // The count stays at 5. The 127-level line parses, and being a top-level array it is ignored
  // like the lines without an id.
  EXPECT_EQ(bridge_log().size(), 5U) << "127 levels are readable";
}

TEST_F(BridgeTest, EventsReachThePagesWithTheirPayload) {
  // The three payloads arrive in order, and the object's keys are written sorted.
  EXPECT_EQ(result_of(call("emit", Json{{"events", Json::parse(R"([1,null,{"b":1,"a":2}])")}})),
            "emitted");
  const auto emitted = events->events();
  ASSERT_EQ(emitted.size(), 3U);
  for (const auto& event : emitted) EXPECT_EQ(event.name, "ai-bridge-event");
  EXPECT_EQ(emitted[0].payload, 1);
  EXPECT_EQ(emitted[1].payload, nullptr);
  EXPECT_EQ(base::write_json(emitted[2].payload), R"({"a":2,"b":1})");
}

TEST_F(BridgeTest, ALineWithAnEventIsNoReplyEvenWithAnId) {
  const Outcome waiting = call("emit", Json{{"events", {"with id"}}, {"with_id", true}});  // id 1
  // A reply to a later call shows that the emit line has been read before the checks below.
  EXPECT_EQ(result_of(call("reply", Json{{"result", "sync"}})), "sync");
  EXPECT_FALSE(settled(waiting));
  ASSERT_EQ(events->events().size(), 1U);
  EXPECT_EQ(events->events()[0].payload, "with id");
  // Only the waiting call is checked. The write call's own outcome is left unread.
  call("write", Json{{"text", "{\"id\":1,\"result\":\"settled\"}\n"}});
  EXPECT_EQ(result_of(waiting), "settled");
}

TEST_F(BridgeTest, AnEventThatCannotBeForwardedIsLogged) {
  // The sink refuses events from now on. The bridge logs the refusal, and the emit call itself
  // still succeeds.
  events->fail_with("no window to receive it");
  EXPECT_EQ(result_of(call("emit", Json{{"events", {1}}})), "emitted");
  EXPECT_EQ(bridge_log(), std::vector<std::string>{
                              "agent bridge: could not forward event: no window to receive it"});
}

TEST_F(BridgeTest, StandardErrorLinesBecomeInfoRecordsAndNeverReachThePage) {
  // Carriage returns before newlines are dropped, and an empty line gives a record with an empty
  // text.
  EXPECT_EQ(result_of(call("stderr", Json{{"text", "first line\r\nsecond line\n\nlast\n"}})), true);
  EXPECT_TRUE(logged("agent bridge: last"));
  std::vector<std::string> stderr_records;
  for (const auto& record : capture.records()) {
    if (record.target == base::log::AGENT_BRIDGE) {
      EXPECT_EQ(record.level, spdlog::level::info);
      stderr_records.push_back(record.text);
    }
  }
  EXPECT_EQ(stderr_records,
            (std::vector<std::string>{"agent bridge: first line", "agent bridge: second line",
                                      "agent bridge: ", "agent bridge: last"}));
  EXPECT_TRUE(events->events().empty());
}

TEST_F(BridgeTest, ALineThatIsNotUtf8EndsTheOutputAndANewProcessTakesOver) {
  const Outcome waiting = call("silent");
  const pid_t first = result_of(call("info")).at("pid").get<pid_t>();
  // The line's bytes are given in hex so that the companion writes them raw. They are not valid
  // UTF-8.
  const Outcome breaking = call("write", Json{{"hex", "7b2278223a22ff227d0a"}});
  // Both calls pending on the first process fail with STOPPED once its output is treated as ended.
  EXPECT_EQ(error_of(waiting), STOPPED);
  EXPECT_EQ(error_of(breaking), STOPPED);
  EXPECT_TRUE(logged("agent bridge (generation 1) exited"));
  // Nobody reads the first process's output any more: it is stopped, and it ends at the end
  // of its input.
  EXPECT_TRUE(logged("agent bridge: companion: end of input"));
  EXPECT_TRUE(eventually([&] { return !process_state(first).has_value(); }));

  const Json info = result_of(call("info"));
  EXPECT_NE(info.at("pid").get<pid_t>(), first);
  EXPECT_EQ(generation(), 2U);
}

TEST_F(BridgeTest, ALineOfTenMegabytesIsRead) {
  const std::size_t size = 10 * 1024 * 1024;
  // 10 × 1024 × 1024 = 10,485,760 bytes, all of them 'x'.
  const Json result = result_of(call("big", Json{{"bytes", size}}));
  ASSERT_TRUE(result.is_string());
  EXPECT_EQ(result.get_ref<const std::string&>().size(), size);
  EXPECT_EQ(result.get_ref<const std::string&>().find_first_not_of('x'), std::string::npos);
}

}  // namespace
}  // namespace ostrel::app::testing
