#pragma once

#include <string>

#include "shell/app_handle.hpp"
#include "shell/gtk/ipc/scheme_request.hpp"
#include "shell/invoke.hpp"

namespace ostrel::shell::gtk {

// The reply of an admitted call: answers the request on the main thread, whichever thread
// settles the call, with the JSON value and the caller's origin allowed to read it. When the
// page has gone meanwhile, the engine drops the answer.
InvokeReply::Sink answer_on_main_thread(AppHandle app, SchemeRequest request, std::string origin);

}  // namespace ostrel::shell::gtk
