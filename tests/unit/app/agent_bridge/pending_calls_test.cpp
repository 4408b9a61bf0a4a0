/*
 * Tests ReplySlot, which delivers at most one reply to its callback and settles with a "stopped"
 * error if released unanswered. It also tests PendingCalls, which files waiting slots by call id
 * and by the generation of the output their line went to. A slot is only registered while that
 * generation's output is open. Closing an output hands back the slots to settle: only its own
 * entries for a stale generation, or every entry still waiting for the current one.
 */
#include "app/agent_bridge/pending_calls.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "base/json/json.hpp"

namespace ostrel::app {
namespace {

using base::Json;

// The error a slot delivers when it is destroyed without having sent a reply.
const Json STOPPED =
    Json::parse(R"({"code":"agent_error","message":"The AI agent bridge stopped"})");

// Records every reply a slot delivers.
struct Received {
  std::vector<BridgeReply> replies;
  // The callback holds this Received by pointer, so it must outlive every slot built from it.
  BridgeCallback callback() {
    return [this](BridgeReply reply) { replies.push_back(std::move(reply)); };
  }
};

TEST(ReplySlot, DeliversOnlyTheFirstReply) {
  Received received;
  {
    ReplySlot slot(received.callback());
    slot.send(Json("first"));
    // A second send is dropped, and so is the stop reply at destruction, because the slot has
    // already answered.
    slot.send(tl::unexpected(Json("second")));
  }
  ASSERT_EQ(received.replies.size(), 1U);
  EXPECT_EQ(received.replies[0], BridgeReply(Json("first")));
}

TEST(ReplySlot, ReleasedUnansweredSettlesWithStopped) {
  Received received;
  { ReplySlot slot(received.callback()); }
  ASSERT_EQ(received.replies.size(), 1U);
  EXPECT_EQ(received.replies[0], BridgeReply(tl::unexpected(STOPPED)));
}

TEST(ReplySlot, MovingHandsOverWithoutSettling) {
  Received received;
  std::optional<ReplySlot> moved;
  {
    ReplySlot slot(received.callback());
    // The moved-from slot settles nothing when it is destroyed; only the new owner still holds the
    // call.
    moved.emplace(std::move(slot));
  }
  EXPECT_TRUE(received.replies.empty());
  moved->send(Json(1));
  EXPECT_EQ(received.replies.size(), 1U);
}

TEST(PendingCalls, RefusesCallsForOutputThatHasEnded) {
  Received received;
  PendingCalls pending;
  // Generation 7 has no open output yet, so the slot comes back in left_over instead of being
  // filed.
  auto refused = pending.insert(1, 7, ReplySlot(received.callback()));
  EXPECT_FALSE(refused.registered);
  ASSERT_TRUE(refused.left_over.has_value());
  // Dropping the returned slot is what settles the refused call with the stopped error.
  refused.left_over.reset();
  EXPECT_EQ(received.replies.size(), 1U);

  pending.open_output(7);
  auto accepted = pending.insert(2, 7, ReplySlot(received.callback()));
  EXPECT_TRUE(accepted.registered);
  EXPECT_FALSE(accepted.left_over.has_value());
  EXPECT_TRUE(pending.take(2).has_value());
  // take removes the entry, so a second take of the same id finds nothing.
  EXPECT_FALSE(pending.take(2).has_value());
}

TEST(PendingCalls, EndOfOutputTakesAllForTheCurrentProcessAndOwnEntriesOtherwise) {
  Received received;
  PendingCalls pending;
  pending.open_output(1);
  pending.open_output(2);
  pending.open_output(3);
  // Pairs of call id and output generation: two calls for generation 1 and one each for 2 and 3.
  const std::pair<std::uint64_t, std::uint64_t> entries[] = {{10, 1}, {11, 1}, {20, 2}, {30, 3}};
  for (const auto& [id, generation] : entries) {
    ASSERT_TRUE(pending.insert(id, generation, ReplySlot(received.callback())).registered);
  }

  // A stale process takes only the calls whose lines went to it.
  EXPECT_EQ(pending.close_output(1, false).size(), 2U);
  EXPECT_FALSE(pending.output_open(1));
  EXPECT_TRUE(pending.output_open(2));
  // The current one takes every call still waiting, whichever process its line went to.
  EXPECT_EQ(pending.close_output(3, true).size(), 2U);
  EXPECT_FALSE(pending.take(20).has_value());
  // Id 20 was already taken when generation 3 closed, so closing generation 2 finds nothing left.
  EXPECT_TRUE(pending.close_output(2, false).empty());
}

}  // namespace
}  // namespace ostrel::app
