#include "components/notification/toast_document.hpp"

#include <string_view>

namespace ostrel::components {
namespace {

// The document around the title and the body.
constexpr std::string_view TOAST_BEFORE_TITLE =
    R"(<toast duration="short"><visual><binding template="ToastGeneric"><text id="1">)";
constexpr std::string_view TOAST_BETWEEN_TITLE_AND_BODY =
    R"(</text><text id="2"></text><text id="3">)";
constexpr std::string_view TOAST_AFTER_BODY = "</text></binding></visual>";
constexpr std::string_view SILENT_AUDIO = R"(<audio silent="true"/>)";
constexpr std::string_view TOAST_END = "</toast>";

constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";
// U+FFFE and U+FFFF in UTF-8: no XML document may contain them.
constexpr std::string_view NONCHARACTER_FFFE = "\xEF\xBF\xBE";
constexpr std::string_view NONCHARACTER_FFFF = "\xEF\xBF\xBF";

// Text content of an element. Characters that XML 1.0 forbids even as references become
// U+FFFD, so that any title still gives a document the toast service accepts.
void append_escaped(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const std::string_view rest = text.substr(i);
    if (rest.starts_with(NONCHARACTER_FFFE) || rest.starts_with(NONCHARACTER_FFFF)) {
      out += REPLACEMENT_CHARACTER;
      i += NONCHARACTER_FFFE.size() - 1;
      continue;
    }
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '\t':
      case '\n':
      case '\r':
        out += c;
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += REPLACEMENT_CHARACTER;
        } else {
          out += c;
        }
    }
  }
}

}  // namespace

std::string toast_document(const Notification& notification) {
  std::string xml(TOAST_BEFORE_TITLE);
  append_escaped(xml, notification.title);
  xml += TOAST_BETWEEN_TITLE_AND_BODY;
  if (notification.body) append_escaped(xml, *notification.body);
  xml += TOAST_AFTER_BODY;
  // Without an audio element Windows plays its default notification sound.
  if (notification.sound == NotificationSound::silent) xml += SILENT_AUDIO;
  xml += TOAST_END;
  return xml;
}

}  // namespace ostrel::components
