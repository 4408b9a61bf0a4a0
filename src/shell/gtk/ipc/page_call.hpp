#pragma once

#include <memory>
#include <string>

#include "shell/app_handle.hpp"
#include "shell/gtk/ipc/event_channels.hpp"
#include "shell/gtk/ipc/scheme_request.hpp"
#include "shell/window.hpp"

namespace ostrel::shell::gtk {

// Who made a request: the shell's web view and its window, the origin the engine put in the
// request, and the page (document) the request names.
struct Caller {
  std::shared_ptr<WebView> webview;
  std::shared_ptr<Window> window;
  std::string origin;
  std::string page;
};

// Only POSTs with an Origin from a web view of a live shell window count as page calls; the
// error is the refusal text.
Result<Caller> identify_caller(const SchemeRequest& request);

// A command call: the gate decides it first; an admitted one is answered exactly once, by
// the event channels, the shell's core commands, a component or the program. Main thread.
void handle_call(const AppHandle& app, EventChannels& channels, const Caller& caller,
                 SchemeRequest request);

// The page's event stream, for a caller the gate admits to listen.
void open_event_stream(const AppHandle& app, EventChannels& channels, const Caller& caller,
                       SchemeRequest& request);

}  // namespace ostrel::shell::gtk
