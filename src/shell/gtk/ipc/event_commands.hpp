#pragma once

#include <memory>
#include <string_view>

#include "shell/gtk/ipc/event_channels.hpp"
#include "shell/invoke.hpp"

namespace ostrel::shell::gtk {

// "plugin:event|listen" and "plugin:event|unlisten".
bool is_event_command(std::string_view command);

// listen {"event": name, "handler": number} resolves with the handler number; unlisten
// {"handler": number} with null. Both act on the calling page's channel. Main thread.
void answer_event_command(EventChannels& channels, const std::shared_ptr<WebView>& view,
                          std::string_view page, Invoke& invoke);

}  // namespace ostrel::shell::gtk
