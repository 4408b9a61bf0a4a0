/*
 * Table-driven tests of toast_document, which writes a Notification (title, optional body and
 * sound) as one toast XML string. Each case compares the whole output, so any change to element
 * order, attributes or spacing fails every case at once. In every expected document the title
 * fills text 1, text 2 stays empty and the body fills text 3. A silent sound adds an audio element
 * marked silent, while the system default sound writes none.
 */
#include "components/notification/toast_document.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ostrel::components {
namespace {

// One table row: name becomes the generated test name, notification is the input and expected is
// the exact document text.
struct ToastCase {
  std::string name;
  Notification notification;
  std::string expected;
};

class ToastDocumentTest : public testing::TestWithParam<ToastCase> {};

TEST_P(ToastDocumentTest, WritesTheDocument) {
  EXPECT_EQ(toast_document(GetParam().notification), GetParam().expected);
}

// The last argument names each generated test after its row's name, so those names must stay
// unique and usable as test names. The forbidden-character row builds its strings with explicit
// lengths of 12 and 20 bytes so the embedded NUL stays in the body. Tab, newline and carriage
// return survive, while NUL, the low control bytes and the three-byte sequences after c and d each
// become the three-byte replacement sequence. The escaping row shows all five markup characters
// escaped, so a body holding </text> cannot close its element.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToastDocumentTest,
    testing::Values(
        ToastCase{"SilentWithBody",
                  {"New message", "Hello there", NotificationSound::silent},
                  R"(<toast duration="short"><visual><binding template="ToastGeneric">)"
                  R"(<text id="1">New message</text><text id="2"></text>)"
                  R"(<text id="3">Hello there</text></binding></visual>)"
                  R"(<audio silent="true"/></toast>)"},
        ToastCase{"DefaultSoundWritesNoAudioElement",
                  {"New message", "Hello there", NotificationSound::system_default},
                  R"(<toast duration="short"><visual><binding template="ToastGeneric">)"
                  R"(<text id="1">New message</text><text id="2"></text>)"
                  R"(<text id="3">Hello there</text></binding></visual></toast>)"},
        ToastCase{"NoBodyLeavesTheThirdTextEmpty",
                  {"Only a title", std::nullopt, NotificationSound::silent},
                  R"(<toast duration="short"><visual><binding template="ToastGeneric">)"
                  R"(<text id="1">Only a title</text><text id="2"></text>)"
                  R"(<text id="3"></text></binding></visual>)"
                  R"(<audio silent="true"/></toast>)"},
        ToastCase{
            "MarkupCharactersAreEscaped",
            {R"(Tom & "Jerry" <3 'x')", "</text><audio/> a > b", NotificationSound::system_default},
            R"(<toast duration="short"><visual><binding template="ToastGeneric">)"
            R"(<text id="1">Tom &amp; &quot;Jerry&quot; &lt;3 &apos;x&apos;</text>)"
            R"(<text id="2"></text>)"
            R"(<text id="3">&lt;/text&gt;&lt;audio/&gt; a &gt; b</text>)"
            R"(</binding></visual></toast>)"},
        ToastCase{"CharactersXmlForbidsBecomeReplacementCharacters",
                  {std::string("a\x01"
                               "b\x1F"
                               "c\xEF\xBF\xBF"
                               "d\xEF\xBF\xBE",
                               12),
                   std::string("tab\tline\nreturn\r\0end", 20), NotificationSound::system_default},
                  "<toast duration=\"short\"><visual><binding template=\"ToastGeneric\">"
                  "<text id=\"1\">a\xEF\xBF\xBD"
                  "b\xEF\xBF\xBD"
                  "c\xEF\xBF\xBD"
                  "d\xEF\xBF\xBD</text>"
                  "<text id=\"2\"></text>"
                  "<text id=\"3\">tab\tline\nreturn\r\xEF\xBF\xBD"
                  "end</text>"
                  "</binding></visual></toast>"},
        ToastCase{"OtherCharactersPassUnchanged",
                  {"Grüße \xF0\x9F\x98\x80 \xE2\x80\xA6", "", NotificationSound::silent},
                  "<toast duration=\"short\"><visual><binding template=\"ToastGeneric\">"
                  "<text id=\"1\">Grüße \xF0\x9F\x98\x80 \xE2\x80\xA6</text><text id=\"2\"></text>"
                  "<text id=\"3\"></text></binding></visual>"
                  "<audio silent=\"true\"/></toast>"}),
    [](const testing::TestParamInfo<ToastCase>& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace ostrel::components
