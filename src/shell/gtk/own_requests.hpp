#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <deque>
#include <string>
#include <string_view>

#include "base/url/url.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/signal.hpp"

namespace ostrel::shell::gtk {

// What the top-level document of a window the program made asked for itself: the links it
// clicked and the windows its code opened. The engine reports navigations and window requests
// of every frame alike, without saying which frame made them; a script in that document alone
// tells the shell, just before the engine asks, and the shell matches the two.
class OwnRequests {
 public:
  enum class Kind { navigation, window };

  // Main thread, before the view loads anything: listens on the view's user content.
  explicit OwnRequests(WebKitUserContentManager* content);
  OwnRequests(const OwnRequests&) = delete;
  OwnRequests& operator=(const OwnRequests&) = delete;
  ~OwnRequests();

  // The script that tells: for the top-level document only, after the window's own scripts.
  std::string script() const;

  // True when the top-level document asked for exactly this a moment ago; the record is used up.
  bool take(Kind kind, const base::Url& url);

 private:
  struct Record {
    Kind kind;
    std::string href;
    std::chrono::steady_clock::time_point when;
  };

  static void on_message(WebKitUserContentManager* content, WebKitJavascriptResult* message,
                         OwnRequests* self);
  void record(Kind kind, std::string_view url);
  void forget_old();

  GObjectPtr<WebKitUserContentManager> content_;
  // Only the top-level document's script knows it; any frame can reach the message handler.
  std::string token_;
  std::deque<Record> records_;
  SignalConnection message_;
};

}  // namespace ostrel::shell::gtk
