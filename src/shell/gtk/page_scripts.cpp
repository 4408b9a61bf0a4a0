#include "shell/gtk/page_scripts.hpp"

#include <set>
#include <string_view>

namespace ostrel::shell::gtk {
namespace {

// Reading window.toolbar.visible waits for an answer from this process, so a document reads it
// once for all the scripts of one audience.
constexpr std::string_view OWN_WINDOW_GUARD = "if (window.toolbar.visible) {\n";
constexpr std::string_view OPENED_WINDOWS_GUARD = "if (!window.toolbar.visible) {\n";
constexpr std::string_view GUARD_END = "}\n";
// A script that throws is reported as any uncaught error would be, and the next still runs.
constexpr std::string_view SCRIPT_START = "try {\n";
constexpr std::string_view SCRIPT_END = "\n} catch (error) { reportError(error); }\n";
constexpr const char* OPENED_WINDOW_SCRIPTS = "ostrel-opened-window-scripts";

// The scripts that windows opened from this user content run already.
std::set<std::string>& opened_window_scripts(WebKitUserContentManager* content) {
  auto* known = static_cast<std::set<std::string>*>(
      g_object_get_data(G_OBJECT(content), OPENED_WINDOW_SCRIPTS));
  if (known == nullptr) {
    known = new std::set<std::string>();
    g_object_set_data_full(G_OBJECT(content), OPENED_WINDOW_SCRIPTS, known,
                           [](gpointer data) { delete static_cast<std::set<std::string>*>(data); });
  }
  return *known;
}

void add_script(WebKitUserContentManager* content, std::string_view guard,
                const std::vector<const std::string*>& sources) {
  if (sources.empty()) return;
  std::string guarded(guard);
  for (const std::string* source : sources) {
    guarded += SCRIPT_START;
    guarded += *source;
    guarded += SCRIPT_END;
  }
  guarded += GUARD_END;
  WebKitUserScript* script =
      webkit_user_script_new(guarded.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace

void add_scripts(WebKitUserContentManager* content, ScriptAudience audience,
                 const std::vector<std::string>& scripts) {
  std::vector<const std::string*> sources;
  for (const auto& source : scripts) {
    if (audience == ScriptAudience::own_window ||
        opened_window_scripts(content).insert(source).second) {
      sources.push_back(&source);
    }
  }
  add_script(content,
             audience == ScriptAudience::own_window ? OWN_WINDOW_GUARD : OPENED_WINDOWS_GUARD,
             sources);
}

}  // namespace ostrel::shell::gtk
