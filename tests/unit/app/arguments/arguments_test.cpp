/*
 * Tests ArgumentReader, which pulls named arguments for a command out of an invoke payload and
 * words each failure as "invalid args `key` for command `name`: …". It covers required u32 and
 * text and optional text and bool. An absent key and null both count as absent for optional
 * readers. A non-object JSON payload has no keys, and a bytes payload fails every lookup.
 */
#include "app/arguments/arguments.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::app {
namespace {

using base::Json;
using shell::InvokePayload;

// Parses the text into a JSON payload as a page's call would send it.
InvokePayload json_payload(std::string_view text) { return {Json::parse(text)}; }

using Text = tl::expected<std::optional<std::string>, std::string>;
using Flag = tl::expected<std::optional<bool>, std::string>;

// A raw bytes payload, which has no keys to read.
InvokePayload bytes_payload() { return {std::vector<std::uint8_t>{1, 2, 3}}; }

struct U32Case {
  std::string payload;
  tl::expected<std::uint32_t, std::string> result;
};

class RequiredU32 : public ::testing::TestWithParam<U32Case> {};

TEST_P(RequiredU32, ReadsOnlyWholeNumbersInRange) {
  const auto payload = json_payload(GetParam().payload);
  // Each row's text is parsed and the count read under the desktop_set_badge command name used in
  // the messages.
  EXPECT_EQ(ArgumentReader("desktop_set_badge", payload).required_u32("count"), GetParam().result);
}

// Only whole JSON integers from 0 to 4294967295 pass; 4294967296 and -1 fail on value, while
// floats, even whole ones, fail on type, and 3e0 is reported as `3.0`. An array payload has no
// keys, so it reads as a missing key.
INSTANTIATE_TEST_SUITE_P(
    Counts, RequiredU32,
    ::testing::Values(
        U32Case{R"({"count":0})", 0u}, U32Case{R"({"count":4294967295})", 4294967295u},
        U32Case{R"({"count":4294967296})",
                tl::make_unexpected(
                    "invalid args `count` for command `desktop_set_badge`: invalid value: "
                    "integer `4294967296`, expected u32")},
        U32Case{R"({"count":-1})",
                tl::make_unexpected("invalid args `count` for command `desktop_set_badge`: "
                                    "invalid value: integer `-1`, expected u32")},
        U32Case{R"({"count":2.0})",
                tl::make_unexpected("invalid args `count` for command `desktop_set_badge`: "
                                    "invalid type: floating point `2.0`, expected u32")},
        U32Case{R"({"count":3e0})",
                tl::make_unexpected("invalid args `count` for command `desktop_set_badge`: "
                                    "invalid type: floating point `3.0`, expected u32")},
        U32Case{R"({"count":"2"})",
                tl::make_unexpected("invalid args `count` for command `desktop_set_badge`: "
                                    "invalid type: string \"2\", expected u32")},
        U32Case{R"({"count":null})",
                tl::make_unexpected("invalid args `count` for command `desktop_set_badge`: "
                                    "invalid type: null, expected u32")},
        U32Case{R"({"count":true})",
                tl::make_unexpected("invalid args `count` for command `desktop_set_badge`: "
                                    "invalid type: boolean `true`, expected u32")},
        U32Case{R"({"count":[1]})",
                tl::make_unexpected("invalid args `count` for command `desktop_set_badge`: "
                                    "invalid type: sequence, expected u32")},
        U32Case{R"({})", tl::make_unexpected("invalid args `count` for command "
                                             "`desktop_set_badge`: command desktop_set_badge "
                                             "missing required key count")},
        U32Case{R"([4])", tl::make_unexpected("invalid args `count` for command "
                                              "`desktop_set_badge`: command desktop_set_badge "
                                              "missing required key count")}));

TEST(RequiredU32, AcceptsASignedNonNegativeIntegerBuiltInCode) {
  // A signed integer stored in code, not parsed from text, is still read when it is non-negative.
  const InvokePayload payload{Json{{"count", std::int64_t{7}}}};
  EXPECT_EQ(ArgumentReader("desktop_set_badge", payload).required_u32("count"), 7u);
}

TEST(RequiredText, ReadsTheString) {
  const auto payload = json_payload(R"({"title":"Build \"done\"","extra":1})");
  EXPECT_EQ(ArgumentReader("desktop_notify", payload).required_text("title"), "Build \"done\"");
}

TEST(RequiredText, MissingKeyNamesCommandAndKey) {
  const auto payload = json_payload(R"({"body":"text"})");
  EXPECT_EQ(ArgumentReader("desktop_notify", payload).required_text("title").error(),
            "invalid args `title` for command `desktop_notify`: command desktop_notify missing "
            "required key title");
}

TEST(RequiredText, NullIsATypeError) {
  const auto payload = json_payload(R"({"title":null})");
  EXPECT_EQ(ArgumentReader("desktop_notify", payload).required_text("title").error(),
            "invalid args `title` for command `desktop_notify`: invalid type: null, expected a "
            "string");
}

TEST(RequiredText, DescribesAStringFoundWhereABooleanBelongsWithEscapes) {
  // The offending string is quoted in the message with its quotes and backslashes escaped again.
  const auto payload = json_payload(R"({"force":"say \"hi\" \\ bye"})");
  EXPECT_EQ(ArgumentReader("desktop_notify", payload).optional_bool("force").error(),
            "invalid args `force` for command `desktop_notify`: invalid type: string \"say "
            "\\\"hi\\\" \\\\ bye\", expected a boolean");
}

TEST(OptionalText, AbsentAndNullAreBothAbsent) {
  const auto payload = json_payload(R"({"title":"t","body":null})");
  const ArgumentReader reader("desktop_notify", payload);
  // A null value and a missing key both give an empty optional rather than an error.
  EXPECT_EQ(reader.optional_text("body"), Text(std::nullopt));
  EXPECT_EQ(reader.optional_text("missing"), Text(std::nullopt));
}

TEST(OptionalText, NumberIsATypeError) {
  const auto payload = json_payload(R"({"title":"t","body":5})");
  EXPECT_EQ(ArgumentReader("desktop_notify", payload).optional_text("body").error(),
            "invalid args `body` for command `desktop_notify`: invalid type: integer `5`, "
            "expected a string");
}

TEST(OptionalText, ReadsTheString) {
  const auto payload = json_payload(R"({"title":"Choose"})");
  EXPECT_EQ(ArgumentReader("ai_bridge_pick_folder", payload).optional_text("title"),
            Text("Choose"));
}

TEST(OptionalBool, ReadsTrueFalseNullAndAbsent) {
  const auto payload = json_payload(R"({"force":true,"sound":false,"other":null})");
  const ArgumentReader reader("desktop_notify", payload);
  EXPECT_EQ(reader.optional_bool("force"), Flag(true));
  EXPECT_EQ(reader.optional_bool("sound"), Flag(false));
  EXPECT_EQ(reader.optional_bool("other"), Flag(std::nullopt));
  EXPECT_EQ(reader.optional_bool("missing"), Flag(std::nullopt));
}

TEST(OptionalBool, NumberAndObjectAreTypeErrors) {
  const auto payload = json_payload(R"({"force":1,"sound":{}})");
  const ArgumentReader reader("desktop_notify", payload);
  EXPECT_EQ(reader.optional_bool("force").error(),
            "invalid args `force` for command `desktop_notify`: invalid type: integer `1`, "
            "expected a boolean");
  EXPECT_EQ(reader.optional_bool("sound").error(),
            "invalid args `sound` for command `desktop_notify`: invalid type: map, expected a "
            "boolean");
}

TEST(NonObjectPayload, HasNoKeys) {
  // Null, an array, a string, a number and a boolean payload all behave as an object with no keys.
  for (const auto* text : {"null", "[]", "\"title\"", "3", "true"}) {
    SCOPED_TRACE(text);
    const auto payload = json_payload(text);
    const ArgumentReader reader("desktop_notify", payload);
    EXPECT_EQ(reader.required_text("title").error(),
              "invalid args `title` for command `desktop_notify`: command desktop_notify "
              "missing required key title");
    EXPECT_EQ(reader.optional_text("body"), Text(std::nullopt));
    EXPECT_EQ(reader.optional_bool("force"), Flag(std::nullopt));
  }
}

TEST(BytesPayload, FailsEveryKindOfArgument) {
  const auto payload = bytes_payload();
  const ArgumentReader reader("desktop_notify", payload);
  // Every reader names the key it wanted and says the call used a bytes payload.
  const auto bytes_error = [](std::string_view key) {
    return "invalid args `" + std::string(key) +
           "` for command `desktop_notify`: command desktop_notify expected a value for key " +
           std::string(key) + " but the IPC call used a bytes payload";
  };
  EXPECT_EQ(reader.required_text("title").error(), bytes_error("title"));
  EXPECT_EQ(reader.optional_text("body").error(), bytes_error("body"));
  EXPECT_EQ(reader.optional_bool("force").error(), bytes_error("force"));
  EXPECT_EQ(reader.required_u32("count").error(), bytes_error("count"));
}

}  // namespace
}  // namespace ostrel::app
