#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "shell/gtk/ipc/event_channel.hpp"
#include "shell/window.hpp"

namespace ostrel::shell::gtk {

// The event channels of every web view: one per view, for the document shown in it, named by
// the page id in that document's requests. A request from a new document replaces the
// view's channel, so a reloaded page starts without listeners; requests from a replaced
// document are refused. Main thread.
class EventChannels {
 public:
  Result<void> listen(const std::shared_ptr<WebView>& view, std::string_view page,
                      std::string event, std::uint64_t handler);
  void unlisten(const std::shared_ptr<WebView>& view, std::string_view page, std::uint64_t handler);
  Result<GObjectPtr<GInputStream>> open_stream(const std::shared_ptr<WebView>& view,
                                               std::string_view page);

  // To every page that listens to the event, in the order the views first listened.
  void deliver(std::string_view event, const std::string& payload);

 private:
  struct ViewChannel {
    std::weak_ptr<WebView> view;
    std::string page;
    std::unique_ptr<EventChannel> channel;
    std::set<std::string, std::less<>> replaced_pages;
  };

  Result<EventChannel*> channel_for(const std::shared_ptr<WebView>& view, std::string_view page);
  ViewChannel* find(const std::shared_ptr<WebView>& view);
  // Forgets the views whose window is gone.
  void prune();

  std::vector<ViewChannel> views_;
};

}  // namespace ostrel::shell::gtk
