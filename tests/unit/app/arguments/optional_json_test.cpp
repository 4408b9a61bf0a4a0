/*
 * Checks ArgumentReader::optional_json against many payload shapes. For an object payload it gives
 * the value under the key as parsed, and null when the key is absent or the payload is not an
 * object. A bytes payload instead fails, with an error naming the key and the command.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/arguments/arguments.hpp"

namespace ostrel::app {
namespace {

using base::Json;

TEST(OptionalJson, GivesTheValueUnchangedOrNullWhenTheKeyIsAbsent) {
  struct Case {
    std::string payload;
    Json value;
  };
  // The first case lists the expected object's keys in a different order from the payload, so the
  // check depends on Json equality ignoring key order.
  const Case cases[] = {
      {R"({"params":{"b":[1,{"d":2,"c":3}],"a":""}})",
       Json::parse(R"({"a":"","b":[1,{"c":3,"d":2}]})")},
      {R"({"params":[]})", Json::array()},
      {R"({"params":0})", Json(0)},
      {R"({"params":false})", Json(false)},
      {R"({"params":""})", Json("")},
      {R"({"params":null})", Json(nullptr)},
      {R"({"other":1})", Json(nullptr)},
      // Only an object has keys.
      {R"([{"params":1}])", Json(nullptr)},
      {R"("params")", Json(nullptr)},
  };
  for (const auto& c : cases) {
    const shell::InvokePayload payload{Json::parse(c.payload)};
    const auto read = ArgumentReader("ai_bridge_call", payload).optional_json("params");
    // Falsy values such as 0, false, "", [] and null must still come back as a success, not as an
    // error.
    ASSERT_TRUE(read) << c.payload;
    EXPECT_EQ(*read, c.value) << c.payload;
  }
}

TEST(OptionalJson, ABytesPayloadFailsTheKey) {
  const shell::InvokePayload payload{std::vector<std::uint8_t>{1, 2}};
  EXPECT_EQ(ArgumentReader("ai_bridge_call", payload).optional_json("context"),
            tl::make_unexpected(std::string(
                "invalid args `context` for command `ai_bridge_call`: command ai_bridge_call "
                "expected a value for key context but the IPC call used a bytes payload")));
}

}  // namespace
}  // namespace ostrel::app
