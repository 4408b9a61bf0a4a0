/*
 * Keeps one EventChannel per web view, tied to the page id of the document shown in it, and routes
 * listen, unlisten, stream and delivery requests to that channel. channel_for is the one place
 * channels are created or swapped. The first page named for a view gets a new channel. A different
 * page replaces it and records the old id, which is refused from then on. channel_for and deliver
 * prune views whose WebView or window is gone before they look anything up, and all entry points
 * expect the main thread.
 */
#include "shell/gtk/ipc/event_channels.hpp"

#include <utility>

#include "shell/main_thread.hpp"

namespace ostrel::shell::gtk {
namespace {

constexpr std::string_view PAGE_REPLACED = "the page that made this call is no longer shown";
constexpr std::string_view PAGE_UNNAMED = "the call did not name its page";

}  // namespace

Result<void> EventChannels::listen(const std::shared_ptr<WebView>& view, std::string_view page,
                                   std::string event, std::uint64_t handler) {
  auto channel = channel_for(view, page);
  if (!channel) return tl::unexpected(channel.error());
  (*channel)->add_handler(handler, std::move(event));
  return {};
}

void EventChannels::unlisten(const std::shared_ptr<WebView>& view, std::string_view page,
                             std::uint64_t handler) {
  OSTREL_ASSERT_MAIN_THREAD();
  // unlisten never creates or replaces a channel: a call from a page that is not the view's
  // current one, or from a view not yet seen, does nothing.
  if (ViewChannel* known = find(view); known != nullptr && known->page == page) {
    known->channel->remove_handler(handler);
  }
}

Result<GObjectPtr<GInputStream>> EventChannels::open_stream(const std::shared_ptr<WebView>& view,
                                                            std::string_view page) {
  auto channel = channel_for(view, page);
  if (!channel) return tl::unexpected(channel.error());
  return (*channel)->open_stream();
}

void EventChannels::deliver(std::string_view event, const std::string& payload) {
  OSTREL_ASSERT_MAIN_THREAD();
  // Pruning first keeps events from reaching the channels of closed windows.
  prune();
  for (auto& known : views_) {
    // False means the stream broke or its backlog grew too large; the fresh channel has no
    // handlers, and since the page id stays current, the document's next listen reuses it rather
    // than replacing it.
    if (!known.channel->deliver(event, payload)) {
      // The page is gone; its document's next request starts a fresh channel.
      known.channel = std::make_unique<EventChannel>();
    }
  }
}

Result<EventChannel*> EventChannels::channel_for(const std::shared_ptr<WebView>& view,
                                                 std::string_view page) {
  OSTREL_ASSERT_MAIN_THREAD();
  // An empty id would match across documents, so it is refused before any lookup.
  if (page.empty()) return tl::unexpected(std::string(PAGE_UNNAMED));
  prune();
  ViewChannel* known = find(view);
  if (known == nullptr) {
    views_.push_back(ViewChannel{view, std::string(page), std::make_unique<EventChannel>(), {}});
    return views_.back().channel.get();
  }
  if (known->page == page) return known->channel.get();
  // Example: a view shows page A, then B arrives and A moves into replaced_pages; a later request
  // still naming A gets PAGE_REPLACED instead of swapping back, while a new page C would replace
  // B.
  if (known->replaced_pages.contains(page)) return tl::unexpected(std::string(PAGE_REPLACED));
  // std::exchange stores the new id and yields the old one to record; the old channel, its
  // handlers and its stream are then dropped.
  known->replaced_pages.insert(std::exchange(known->page, std::string(page)));
  known->channel = std::make_unique<EventChannel>();
  return known->channel.get();
}

EventChannels::ViewChannel* EventChannels::find(const std::shared_ptr<WebView>& view) {
  for (auto& known : views_) {
    if (known.view.lock() == view) return &known;
  }
  return nullptr;
}

void EventChannels::prune() {
  std::erase_if(views_, [](const ViewChannel& known) {
    const auto view = known.view.lock();
    // A view counts as gone once its WebView is destroyed or no longer has a window; its channel
    // and replaced-page set go with it.
    return !view || !view->window();
  });
}

}  // namespace ostrel::shell::gtk
