/*
 * Exercises EventChannels, which routes delivered events to per-page streams. A page registers
 * handler ids per event with listen and opens a stream for its view and page name. Each deliver
 * then writes one JSON line naming the event, that page's handler ids in registration order, and
 * the payload text. Tests read the engine's end without blocking, pumping the default main context
 * where held writes must reach the socket first. They cover events sent before opening, page
 * replacement, closed streams, destroyed windows and the backlog cap.
 */
#include "shell/gtk/ipc/event_channels.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/fake_shell/fake_shell.hpp"

namespace ostrel::shell::gtk {
namespace {

using testing::FakeWindow;

// Every fixture window gets its own label and the same URL. The parse result is dereferenced, so
// the literal must stay a valid URL.
std::shared_ptr<FakeWindow> make_window(const std::string& label) {
  return FakeWindow::create(
      WindowSpec{.label = label, .url = *base::Url::parse("https://a.test/")});
}

// Everything the stream holds right now; the engine's side of the socket, read without
// waiting.
std::string available(GInputStream* stream) {
  std::string text;
  char buffer[4096];
  GPollableInputStream* pollable = G_POLLABLE_INPUT_STREAM(stream);
  for (;;) {
    GError* error = nullptr;
    const gssize read =
        g_pollable_input_stream_read_nonblocking(pollable, buffer, sizeof buffer, nullptr, &error);
    // A zero read is end of stream, and -1 covers both would-block and errors. Either way the loop
    // stops and discards the error, so the result is only what was buffered at that moment.
    if (read <= 0) {
      g_clear_error(&error);
      return text;
    }
    text.append(buffer, static_cast<std::size_t>(read));
  }
}

// Runs each ready source on the default context without blocking, so deferred writes land in the
// socket before the test reads.
void pump() {
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

// Each test gets fresh channels and two windows, so pages in main and second never share state
// across tests.
class EventChannelsTest : public ::testing::Test {
 protected:
  EventChannels channels;
  std::shared_ptr<FakeWindow> main = make_window("main");
  std::shared_ptr<FakeWindow> second = make_window("second");
};

TEST_F(EventChannelsTest, EachPageGetsOneLinePerEventItListensToInOrder) {
  ASSERT_TRUE(channels.listen(main->view, "page-a", "tick", 1));
  ASSERT_TRUE(channels.listen(main->view, "page-a", "tick", 2));
  ASSERT_TRUE(channels.listen(main->view, "page-a", "tock", 3));
  ASSERT_TRUE(channels.listen(second->view, "page-b", "tock", 1));
  auto first = channels.open_stream(main->view, "page-a");
  auto other = channels.open_stream(second->view, "page-b");
  ASSERT_TRUE(first && other);

  // Expected lines follow from this sequence. tick reaches page-a with handlers [1,2], "nobody"
  // has no listener and writes nothing, tock reaches both pages, and after handler 2 is removed
  // tick lists only [1].
  channels.deliver("tick", R"({"n":1})");
  channels.deliver("nobody", "null");
  // The payload text is copied verbatim, so the escaped newline stays inside the JSON string and
  // never splits a line.
  channels.deliver("tock", R"("a\nb")");
  channels.unlisten(main->view, "page-a", 2);
  channels.deliver("tick", "2");

  EXPECT_EQ(available(first->get()),
            "{\"event\":\"tick\",\"handlers\":[1,2],\"payload\":{\"n\":1}}\n"
            "{\"event\":\"tock\",\"handlers\":[3],\"payload\":\"a\\nb\"}\n"
            "{\"event\":\"tick\",\"handlers\":[1],\"payload\":2}\n");
  EXPECT_EQ(available(other->get()),
            "{\"event\":\"tock\",\"handlers\":[1],\"payload\":\"a\\nb\"}\n");
}

TEST_F(EventChannelsTest, EventsBeforeTheStreamOpensWaitForIt) {
  ASSERT_TRUE(channels.listen(main->view, "page-a", "tick", 1));
  // These two are held while no stream exists and are written ahead of event 3 once the stream
  // opens.
  channels.deliver("tick", "1");
  channels.deliver("tick", "2");
  auto stream = channels.open_stream(main->view, "page-a");
  ASSERT_TRUE(stream);
  channels.deliver("tick", "3");
  // Runs the main context so the held lines reach the socket before the non-blocking read.
  pump();
  EXPECT_EQ(available(stream->get()),
            "{\"event\":\"tick\",\"handlers\":[1],\"payload\":1}\n"
            "{\"event\":\"tick\",\"handlers\":[1],\"payload\":2}\n"
            "{\"event\":\"tick\",\"handlers\":[1],\"payload\":3}\n");
}

TEST_F(EventChannelsTest, ANewPageInTheViewStartsWithoutListenersAndTheOldOneIsRefused) {
  ASSERT_TRUE(channels.listen(main->view, "old-page", "tick", 1));
  auto old_stream = channels.open_stream(main->view, "old-page");
  ASSERT_TRUE(old_stream);
  // Opening under a new page name replaces the view's old page and drops its listeners. As a
  // result, the tick below reaches neither stream.
  auto new_stream = channels.open_stream(main->view, "new-page");
  ASSERT_TRUE(new_stream);
  channels.deliver("tick", "1");
  EXPECT_EQ(available(new_stream->get()), "");
  EXPECT_EQ(available(old_stream->get()), "");

  const auto late = channels.listen(main->view, "old-page", "tick", 1);
  ASSERT_FALSE(late);
  EXPECT_EQ(late.error(), "the page that made this call is no longer shown");
  EXPECT_FALSE(channels.open_stream(main->view, "old-page"));
  // An empty page name is refused with its own message, distinct from the stale-page one.
  const auto unnamed = channels.listen(main->view, "", "tick", 1);
  ASSERT_FALSE(unnamed);
  EXPECT_EQ(unnamed.error(), "the call did not name its page");
}

TEST_F(EventChannelsTest, APageWhoseStreamIsGoneGetsAFreshChannel) {
  ASSERT_TRUE(channels.listen(main->view, "page-a", "tick", 1));
  {
    auto stream = channels.open_stream(main->view, "page-a");
    ASSERT_TRUE(stream);
    ASSERT_TRUE(g_input_stream_close(stream->get(), nullptr, nullptr));
  }
  channels.deliver("tick", "1");
  channels.deliver("tick", "2");

  ASSERT_TRUE(channels.listen(main->view, "page-a", "tock", 7));
  auto stream = channels.open_stream(main->view, "page-a");
  ASSERT_TRUE(stream);
  channels.deliver("tick", "3");
  channels.deliver("tock", "4");
  // Only tock appears because the fresh channel starts with just the listener added after the
  // close. Neither the old tick handler nor ticks 1 and 2 carry over.
  EXPECT_EQ(available(stream->get()), "{\"event\":\"tock\",\"handlers\":[7],\"payload\":4}\n");
}

TEST_F(EventChannelsTest, AViewWhoseWindowIsGoneIsForgotten) {
  ASSERT_TRUE(channels.listen(main->view, "page-a", "tick", 1));
  auto stream = channels.open_stream(main->view, "page-a");
  ASSERT_TRUE(stream);
  // Destroying the window makes channels forget the view, so later delivers write nothing to its
  // stream.
  main->destroy();
  channels.deliver("tick", "1");
  EXPECT_EQ(available(stream->get()), "");
}

TEST_F(EventChannelsTest, APageThatReadsNothingLosesItsStreamOnceTheBacklogIsTooLarge) {
  ASSERT_TRUE(channels.listen(main->view, "page-a", "big", 1));
  auto stream = channels.open_stream(main->view, "page-a");
  ASSERT_TRUE(stream);
  // Each payload is a JSON string of 1 MiB of x plus two quotes.
  const std::string payload = "\"" + std::string(1 << 20, 'x') + "\"";
  // More than the backlog can hold, whatever the socket itself takes.
  for (std::size_t sent = 0; sent <= MAX_EVENT_BACKLOG_BYTES + (8 << 20); sent += payload.size()) {
    channels.deliver("big", payload);
  }
  // What the socket took before the end is there; then the stream ends.
  const std::string read = available(stream->get());
  EXPECT_LT(read.size(), MAX_EVENT_BACKLOG_BYTES);
  // After the overflow the page can listen again and open a fresh stream. That stream gets only
  // new events, listed with the new handler.
  ASSERT_TRUE(channels.listen(main->view, "page-a", "big", 2));
  auto fresh = channels.open_stream(main->view, "page-a");
  ASSERT_TRUE(fresh);
  channels.deliver("big", "1");
  EXPECT_EQ(available(fresh->get()), "{\"event\":\"big\",\"handlers\":[2],\"payload\":1}\n");
}

}  // namespace
}  // namespace ostrel::shell::gtk
