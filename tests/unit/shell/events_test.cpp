/*
 * Checks event-name validation and the EventBus that delivers string payloads to listeners
 * registered under a name. Listeners of one name are called in registration order. A listener may
 * unlisten itself, or listen and emit on the same bus, while it is running.
 */
#include "shell/events.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::shell {
namespace {

TEST(EventNames, FollowTheCharacterRule) {
  struct Case {
    std::string_view name;
    bool valid;
  };
  // Letters, digits, hyphen, slash, colon and underscore are accepted. The empty name, spaces,
  // dots, quotes and a non-ASCII letter are refused.
  const Case cases[] = {
      {"ai-bridge-event", true}, {"deep-link://new-url", true},
      {"a_B:9/x", true},         {"", false},
      {"with space", false},     {"dot.name", false},
      {"quote'", false},         {"ümlaut", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_event_name(c.name), c.valid) << c.name;
}

TEST(EventBus, DeliversPayloadToListenersOfThatEventInOrder) {
  EventBus bus;
  std::vector<std::string> heard;
  bus.listen("a", [&](const std::string& payload) { heard.push_back("first " + payload); });
  bus.listen("b", [&](const std::string& payload) { heard.push_back("other " + payload); });
  bus.listen("a", [&](const std::string& payload) { heard.push_back("second " + payload); });
  bus.emit("a", "[1]");
  EXPECT_EQ(heard, (std::vector<std::string>{"first [1]", "second [1]"}));
}

TEST(EventBus, UnlistenStopsDeliveryEvenFromInsideTheListener) {
  EventBus bus;
  int calls = 0;
  EventId id = 0;
  // id is assigned after listen returns, and the listener reads it by reference when it is called.
  // The id returned here is not zero.
  id = bus.listen("once", [&](const std::string&) {
    ++calls;
    bus.unlisten(id);
  });
  EXPECT_NE(id, 0U);
  bus.emit("once", "null");
  bus.emit("once", "null");
  EXPECT_EQ(calls, 1);
}

TEST(EventBus, AListenerMayEmitAndListenWithoutDeadlock) {
  EventBus bus;
  std::vector<std::string> heard;
  bus.listen("outer", [&](const std::string&) {
    // Listening and emitting from inside a listener must not block on the bus. The new listener
    // hears the nested emit before the outer emit returns.
    bus.listen("inner", [&](const std::string& payload) { heard.push_back(payload); });
    bus.emit("inner", "\"from outer\"");
  });
  bus.emit("outer", "null");
  EXPECT_EQ(heard, (std::vector<std::string>{"\"from outer\""}));
}

}  // namespace
}  // namespace ostrel::shell
