#include "shell/gtk/own_requests.hpp"

#include <algorithm>
#include <utility>

#include "base/json/json.hpp"

namespace ostrel::shell::gtk {
namespace {

constexpr const char* HANDLER = "ostrelOwnRequest";
constexpr const char* MESSAGE_SIGNAL = "script-message-received::ostrelOwnRequest";
constexpr std::string_view NAVIGATION = "navigation";
constexpr std::string_view WINDOW = "window";
// The engine asks within the same turn of the page's event loop; a record that was not used
// by then belongs to a click the page cancelled or a request the engine dropped.
constexpr std::chrono::seconds RECORD_LIFETIME{1};
constexpr std::size_t MAX_RECORDS = 16;

// Runs in the top-level document before the page's own scripts: it keeps its own references
// to what it uses. Clicks are told after the document's listeners and the earlier window
// listeners had their say; window requests at once, resolved as the engine resolves them.
constexpr std::string_view SCRIPT_HEAD = R"JS((() => {
  const handler = window.webkit.messageHandlers.ostrelOwnRequest;
  const post = handler.postMessage.bind(handler);
  const token = )JS";
constexpr std::string_view SCRIPT_TAIL = R"JS(;
  const tell = (kind, url) => { try { post({ token, kind, url }); } catch {} };
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0) return;
    const link = event.target instanceof Element ? event.target.closest('a[href], area[href]') : null;
    if (link && typeof link.href === 'string') tell('navigation', link.href);
  });
  const open = window.open;
  window.open = function (...args) {
    let url = 'about:blank';
    try {
      if (args.length > 0 && args[0] !== undefined && String(args[0]) !== '') {
        url = new URL(String(args[0]), document.baseURI).href;
      }
    } catch {}
    tell('window', url);
    return Reflect.apply(open, window, args);
  };
})();
)JS";

std::string random_token() {
  gchar* uuid = g_uuid_string_random();
  std::string token(uuid);
  g_free(uuid);
  return token;
}

std::string string_property(JSCValue* object, const char* name) {
  auto value = GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property(object, name));
  if (!value || !jsc_value_is_string(value.get())) return {};
  gchar* text = jsc_value_to_string(value.get());
  std::string result(text != nullptr ? text : "");
  g_free(text);
  return result;
}

}  // namespace

OwnRequests::OwnRequests(WebKitUserContentManager* content)
    : content_(GObjectPtr<WebKitUserContentManager>::retain(content)), token_(random_token()) {
  webkit_user_content_manager_register_script_message_handler(content, HANDLER);
  message_ = connect_signal(content, MESSAGE_SIGNAL, &OwnRequests::on_message, this);
}

OwnRequests::~OwnRequests() {
  message_.disconnect();
  webkit_user_content_manager_unregister_script_message_handler(content_.get(), HANDLER);
}

std::string OwnRequests::script() const {
  std::string script(SCRIPT_HEAD);
  script += base::write_json(token_);
  script += SCRIPT_TAIL;
  return script;
}

bool OwnRequests::take(Kind kind, const base::Url& url) {
  forget_old();
  const auto found = std::find_if(records_.begin(), records_.end(), [&](const Record& record) {
    return record.kind == kind && record.href == url.href();
  });
  if (found == records_.end()) return false;
  records_.erase(found);
  return true;
}

void OwnRequests::on_message(WebKitUserContentManager* /*content*/, WebKitJavascriptResult* message,
                             OwnRequests* self) {
  JSCValue* value = webkit_javascript_result_get_js_value(message);
  if (!jsc_value_is_object(value) || string_property(value, "token") != self->token_) return;
  const std::string kind = string_property(value, "kind");
  if (kind == NAVIGATION) {
    self->record(Kind::navigation, string_property(value, "url"));
  } else if (kind == WINDOW) {
    self->record(Kind::window, string_property(value, "url"));
  }
}

void OwnRequests::record(Kind kind, std::string_view url) {
  auto parsed = base::Url::parse(url);
  if (!parsed) return;
  forget_old();
  if (records_.size() == MAX_RECORDS) records_.pop_front();
  records_.push_back({kind, parsed->href(), std::chrono::steady_clock::now()});
}

void OwnRequests::forget_old() {
  const auto now = std::chrono::steady_clock::now();
  while (!records_.empty() && now - records_.front().when > RECORD_LIFETIME) records_.pop_front();
}

}  // namespace ostrel::shell::gtk
