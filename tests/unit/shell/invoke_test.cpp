/*
 * Tests InvokeReply, a one-shot answer slot wrapping an (ok, value) callback. Answers records each
 * callback call under a mutex so tests can count them. Copies share one slot, and the first
 * resolve or reject wins. Dropping the last unanswered copy rejects with a fixed message, a
 * moved-from reply does nothing, and racing threads yield exactly one answer.
 */
#include "shell/invoke.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace ostrel::shell {
namespace {

struct Answers {
  std::mutex mutex;
  std::vector<std::pair<bool, base::Json>> seen;

  // The callback captures this, so the Answers object must outlive every reply it hands out.
  InvokeReply reply() {
    return InvokeReply([this](bool ok, base::Json value) {
      const std::lock_guard lock(mutex);
      seen.emplace_back(ok, std::move(value));
    });
  }
};

TEST(InvokeReply, TheFirstAnswerWinsAndLaterOnesAreIgnored) {
  Answers answers;
  InvokeReply reply = answers.reply();
  EXPECT_FALSE(reply.answered());
  reply.resolve(base::Json{{"shown", true}});
  reply.reject("late");
  EXPECT_TRUE(reply.answered());
  ASSERT_EQ(answers.seen.size(), 1U);
  EXPECT_TRUE(answers.seen[0].first);
  EXPECT_EQ(answers.seen[0].second, (base::Json{{"shown", true}}));
}

TEST(InvokeReply, CopiesShareOneSlot) {
  Answers answers;
  InvokeReply reply = answers.reply();
  InvokeReply copy = reply;
  copy.reject("no");
  // The copy already rejected, so this resolve is dropped and the single record is the rejection
  // "no".
  reply.resolve(1);
  ASSERT_EQ(answers.seen.size(), 1U);
  EXPECT_FALSE(answers.seen[0].first);
  EXPECT_EQ(answers.seen[0].second, "no");
}

TEST(InvokeReply, DroppedWithoutAnswerRejectsOnceWhenTheLastCopyGoes) {
  Answers answers;
  {
    InvokeReply reply = answers.reply();
    { InvokeReply copy = reply; }
    EXPECT_TRUE(answers.seen.empty());
  }
  ASSERT_EQ(answers.seen.size(), 1U);
  EXPECT_FALSE(answers.seen[0].first);
  EXPECT_EQ(answers.seen[0].second, "the command ended without a reply");
}

TEST(InvokeReply, AMovedFromReplyIsInertAndTheMovedOneStillAnswers) {
  Answers answers;
  InvokeReply reply = answers.reply();
  InvokeReply moved = std::move(reply);
  reply.resolve("ignored");  // NOLINT(bugprone-use-after-move): the moved-from state is defined
  EXPECT_TRUE(answers.seen.empty());
  moved.resolve("kept");
  ASSERT_EQ(answers.seen.size(), 1U);
  EXPECT_EQ(answers.seen[0].second, "kept");
}

TEST(InvokeReply, RacingThreadsProduceExactlyOneAnswer) {
  Answers answers;
  {
    InvokeReply reply = answers.reply();
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
      // Each thread holds its own copy of the shared slot. The last copy goes when the scope ends,
      // after a resolve, so no rejection is added.
      threads.emplace_back([reply, i] { reply.resolve(i); });
    }
    for (auto& thread : threads) thread.join();
  }
  ASSERT_EQ(answers.seen.size(), 1U);
  EXPECT_TRUE(answers.seen[0].first);
}

}  // namespace
}  // namespace ostrel::shell
