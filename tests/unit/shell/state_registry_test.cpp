/*
 * Tests StateRegistry, which stores at most one value per type. manage adds a value and exits the
 * process with code 101 on a second add, while try_manage returns false and keeps the first value.
 * state returns a reference to the stored object and exits with 101 if nothing was managed, while
 * try_state returns null instead. type_name renders a typeid as the readable text used in the
 * fatal messages.
 */
#include "shell/state_registry.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace ostrel::shell {
namespace {

struct Counter {
  int value = 0;
};

struct NeverManaged {};

TEST(StateRegistry, KeepsOneValuePerTypeAndHandsOutTheSameObject) {
  StateRegistry registry;
  registry.manage(Counter{7});
  registry.manage(std::string("text"));
  Counter& first = registry.state<Counter>();
  first.value = 8;
  EXPECT_EQ(registry.state<Counter>().value, 8);
  // The same address on each lookup shows that state returns a reference into the registry's
  // storage, not a copy.
  EXPECT_EQ(&registry.state<Counter>(), &first);
  EXPECT_EQ(registry.state<std::string>(), "text");
}

TEST(StateRegistry, TryManageKeepsTheEarlierValue) {
  StateRegistry registry;
  EXPECT_TRUE(registry.try_manage(Counter{1}));
  EXPECT_FALSE(registry.try_manage(Counter{2}));
  EXPECT_EQ(registry.state<Counter>().value, 1);
}

TEST(StateRegistry, TryStateIsEmptyForATypeNeverManaged) {
  StateRegistry registry;
  EXPECT_EQ(registry.try_state<NeverManaged>(), nullptr);
  registry.manage(NeverManaged{});
  EXPECT_NE(registry.try_state<NeverManaged>(), nullptr);
}

TEST(StateRegistry, TypeNamesAreReadable) {
  EXPECT_EQ(type_name(typeid(Counter)), "ostrel::shell::(anonymous namespace)::Counter");
  EXPECT_EQ(type_name(typeid(int)), "int");
}

// Eight threads race try_manage for Counter, and exactly one may see true; the atomic counts wins
// without a data race.
TEST(StateRegistry, OnlyOneOfManyRacingRegistrationsWins) {
  StateRegistry registry;
  std::atomic<int> wins = 0;
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] {
      if (registry.try_manage(Counter{i})) ++wins;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wins, 1);
}

using StateRegistryDeathTest = ::testing::Test;

TEST_F(StateRegistryDeathTest, SecondRegistrationIsFatal) {
  EXPECT_EXIT(
      {
        StateRegistry registry;
        registry.manage(Counter{});
        registry.manage(Counter{});
      },
      ::testing::ExitedWithCode(101),
      "^state for type 'ostrel::shell::\\(anonymous namespace\\)::Counter' is already being "
      "managed\n$");
}

TEST_F(StateRegistryDeathTest, LookUpBeforeManageIsFatal) {
  EXPECT_EXIT(
      {
        StateRegistry registry;
        registry.state<NeverManaged>();
      },
      ::testing::ExitedWithCode(101),
      "^state\\(\\) called before manage\\(\\) for "
      "ostrel::shell::\\(anonymous namespace\\)::NeverManaged\n$");
}

}  // namespace
}  // namespace ostrel::shell
