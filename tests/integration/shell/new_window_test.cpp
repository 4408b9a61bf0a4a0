/*
 * Integration tests for how the GTK shell answers a page's requests for new windows. The fixture
 * serves fixed pages and opens an opener whose handler either denies and records each request or
 * builds a popup window. Each test drives the page with evaluated script, then pumps the main loop
 * until the recorded requests, the page titles or the server's request log show the outcome.
 * ViewSignalWatch and WatchedView reach below the shell to the engine's views: the first reports
 * each view that emits a signal, and the second uses a weak reference to tell when that view has
 * been finalized. The last two tests use them to check that plain windows are released.
 */
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <utility>

#include "shell/gtk/webview.hpp"
#include "shell_fixture.hpp"

namespace ostrel::shell {
namespace {

using testing::pump_until;

// Hands every engine view that emits the signal to `on_emission`, before its handlers run, for
// as long as it lives.
class ViewSignalWatch {
 public:
  // The hook is installed on the signal for the whole engine view type, so it also sees views the
  // shell never wraps, such as the engine's own plain windows.
  ViewSignalWatch(const char* signal, std::function<void(WebKitWebView*)> on_emission)
      : signal_(g_signal_lookup(signal, WEBKIT_TYPE_WEB_VIEW)),
        on_emission_(std::move(on_emission)),
        hook_(g_signal_add_emission_hook(signal_, 0, &emitted, this, nullptr)) {}
  // Copies are deleted because the hook holds this object's address as its data, and a copy would
  // hold the same hook id and remove it a second time.
  ViewSignalWatch(const ViewSignalWatch&) = delete;
  ViewSignalWatch& operator=(const ViewSignalWatch&) = delete;
  // Removing the hook ends the callbacks before the captured state can go away; the tests declare
  // each watch after the WatchedView its callback writes to, so the watch is destroyed first.
  ~ViewSignalWatch() { g_signal_remove_emission_hook(signal_, hook_); }

 private:
  // Emission hooks receive the signal's parameters with the emitting instance at index 0.
  // Returning TRUE keeps the hook installed for later emissions instead of removing it after this
  // one.
  static gboolean emitted(GSignalInvocationHint* /*hint*/, guint /*count*/, const GValue* values,
                          gpointer self) {
    static_cast<ViewSignalWatch*>(self)->on_emission_(
        WEBKIT_WEB_VIEW(g_value_get_object(&values[0])));
    return TRUE;
  }

  guint signal_;
  std::function<void(WebKitWebView*)> on_emission_;
  gulong hook_;
};

// Tells whether an engine view still exists, without keeping it.
class WatchedView {
 public:
  // The weak reference starts empty, so finalized() answers true before watch() is ever called;
  // watching() is what tells "not yet seen" apart from "already gone".
  WatchedView() { g_weak_ref_init(&ref_, nullptr); }
  WatchedView(const WatchedView&) = delete;
  WatchedView& operator=(const WatchedView&) = delete;
  ~WatchedView() { g_weak_ref_clear(&ref_); }

  // Setting a weak reference adds no reference, so watching does not extend the view's life; a
  // later call replaces the watched view.
  void watch(WebKitWebView* view) {
    g_weak_ref_set(&ref_, view);
    watching_ = true;
  }
  bool watching() const { return watching_; }
  // g_weak_ref_get returns a new strong reference while the object lives, and it is dropped at
  // once; a null result means the view has been finalized.
  bool finalized() {
    GObject* view = static_cast<GObject*>(g_weak_ref_get(&ref_));
    if (view != nullptr) g_object_unref(view);
    return view == nullptr;
  }

 private:
  GWeakRef ref_;
  bool watching_ = false;
};

// popup.html reports, through its title, the types of the opener's and the popup's init-script
// flags and its user agent. The expected form is "popup:undefined,number,PopupAgent/1" when only
// the popup's script ran.
const std::map<std::string, std::string> PAGES = {
    {"opener.html", "<!doctype html><title>opener</title><body></body>"},
    {"popup.html",
     "<!doctype html><script>document.title = 'popup:' + typeof window.__opener_only + ',' +"
     " typeof window.__popup_only + ',' + navigator.userAgent;</script>"},
    {"denied.html", "<!doctype html><title>denied</title>"},
    {"plain.html", "<!doctype html><title>plain</title>"},
};

// One new-window request as the handler saw it: the target's full URL and the size and position
// features, each empty when the handler got none.
struct Request {
  std::string url;
  std::optional<LogicalSize> size;
  std::optional<LogicalPosition> position;
};

class GtkNewWindowTest : public ShellGtkTest {
 protected:
  // The opener gets its own init script, which sets __opener_only, so popup.html can show that it
  // does not carry over to the popup. Its titles go to titles_ for wait_for_title.
  std::shared_ptr<Window> open_opener(NewWindowHandler handler) {
    return open(WindowBuilder("main", url(server_.url("opener.html")))
                    .inner_size({1280, 800})
                    .position({0, 0})
                    .initialization_script("window.__opener_only = 1;")
                    .on_new_window(std::move(handler))
                    .on_document_title(record_titles()));
  }

  // Each request is appended to requests_ and denied, so no shell window is built; the tests then
  // check that the target was never fetched.
  NewWindowHandler deny_and_record() {
    return [this](const base::Url& target, WindowFeatures features, NavigationSource) {
      requests_.push_back({target.href(), features.size, features.position});
      return NewWindowAnswer::deny();
    };
  }

  // A window whose page gets plain windows for its own requests.
  std::shared_ptr<Window> open_without_handler() {
    auto opener = open(
        WindowBuilder("main", url(server_.url("opener.html"))).on_document_title(record_titles()));
    EXPECT_TRUE(opener && wait_for_title("opener"));
    return opener;
  }

  // The cast is unchecked and assumes the GTK web view, so this only holds on the backend the
  // fixture builds.
  static WebKitWebView* engine_view(Window& window) {
    return std::static_pointer_cast<gtk::GtkShellWebView>(window.webview())->native();
  }

  // Native script counts as a user gesture, so the page may open windows from it.
  void page_opens(Window& opener, const std::string& script) {
    // An ASSERT here returns only from this helper, not from the calling test, which goes on to
    // its own waits and fails there.
    ASSERT_TRUE(opener.webview()->evaluate_script(script));
  }

  // Serves the pages and keeps a log of requests, which the tests search to tell whether a target
  // was ever fetched.
  testing::PageServer server_{PAGES};
  std::vector<Request> requests_;
};

// All cases run in turn on one opener; taking the count before each lets the loop wait for exactly
// one new request, and the streamed script names the failing case.
TEST_F(GtkNewWindowTest, TheHandlerSeesExactlyTheFeaturesThePageAskedFor) {
  auto opener = open_opener(deny_and_record());
  ASSERT_TRUE(opener);
  ASSERT_TRUE(wait_for_title("opener"));
  struct Case {
    std::string script;
    std::optional<LogicalSize> size;
    std::optional<LogicalPosition> position;
  };
  // A size is reported only when both width and height are given, so "width=500" alone yields
  // none. left and top alone give a position without a size. A 1280 by 800 request equal to the
  // opener's size is still passed on. A link click with target _blank reaches the handler like
  // window.open.
  const Case cases[] = {
      {"window.open('denied.html')", std::nullopt, std::nullopt},
      {"window.open('denied.html', '_blank', 'width=500,height=600')", LogicalSize{500, 600},
       std::nullopt},
      {"window.open('denied.html', '_blank', 'left=30,top=40,width=500,height=600')",
       LogicalSize{500, 600}, LogicalPosition{30, 40}},
      {"window.open('denied.html', '_blank', 'left=10,top=10')", std::nullopt,
       LogicalPosition{10, 10}},
      {"window.open('denied.html', '_blank', 'width=500')", std::nullopt, std::nullopt},
      {"window.open('denied.html', '_blank', 'width=1280,height=800')", LogicalSize{1280, 800},
       std::nullopt},
      {"const a = document.createElement('a'); a.href = 'denied.html'; a.target = '_blank';"
       "document.body.append(a); a.click();",
       std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::size_t before = requests_.size();
    page_opens(*opener, c.script);
    ASSERT_TRUE(pump_until([&] { return requests_.size() == before + 1; })) << c.script;
    const Request& request = requests_.back();
    EXPECT_EQ(request.url, server_.url("denied.html")) << c.script;
    EXPECT_EQ(request.size, c.size) << c.script;
    EXPECT_EQ(request.position, c.position) << c.script;
  }
  // After seven denials only the opener exists, and the log has no request for denied.html, so a
  // denial stops the load before it reaches the server.
  EXPECT_EQ(app().windows().size(), 1U);
  EXPECT_EQ(server_.requests().find("denied.html"), std::string::npos) << server_.requests();
}

TEST_F(GtkNewWindowTest, ADeniedRequestLeavesTheOpenersHandleClosed) {
  auto opener = open_opener(deny_and_record());
  ASSERT_TRUE(opener);
  ASSERT_TRUE(wait_for_title("opener"));
  page_opens(*opener, "window.__w = window.open('denied.html', '_blank', 'width=500,height=600');");
  ASSERT_TRUE(pump_until([&] { return requests_.size() == 1; }));
  // The page is asked again each round. wait_for_title returns the latest recorded "closed:"
  // title, so the outer wait ends once the handle reads as closed.
  EXPECT_TRUE(pump_until([&] {
    (void)opener->webview()->evaluate_script("document.title = 'closed:' + window.__w.closed;");
    testing::pump_for(std::chrono::milliseconds(100));
    return wait_for_title("closed:") == "true";
  }));
  EXPECT_EQ(app().windows().size(), 1U);
  EXPECT_EQ(server_.requests().find("denied.html"), std::string::npos);
}

TEST_F(GtkNewWindowTest, ACreatedPopupShowsTheRequestWithItsOwnUserAgentAndItsOwnScripts) {
  std::vector<std::string> popup_titles;
  std::shared_ptr<Window> popup;
  auto opener =
      open_opener([&](const base::Url& target, WindowFeatures features, NavigationSource) {
        requests_.push_back({target.href(), features.size, features.position});
        // The popup is built on about:blank with the request's features, and popup.html still runs
        // in it, as the titles below show.
        auto built = WindowBuilder("popup-0", url("about:blank"))
                         .features(std::move(features))
                         .user_agent("PopupAgent/1")
                         .initialization_script("window.__popup_only = 1;")
                         .on_document_title([&](WebView&, std::string title) {
                           popup_titles.push_back(std::move(title));
                         })
                         .build(app());
        // A failed build is answered with a denial rather than with a null window.
        if (!built) return NewWindowAnswer::deny();
        popup = *built;
        return NewWindowAnswer::create(popup);
      });
  ASSERT_TRUE(opener);
  ASSERT_TRUE(wait_for_title("opener"));
  page_opens(*opener,
             "window.__w = window.open('popup.html', '_blank', "
             "'left=30,top=40,width=500,height=600');");
  ASSERT_TRUE(pump_until([&] { return !popup_titles.empty(); }));
  // The popup's page runs the builder's scripts, not the opener's, and its own user agent.
  EXPECT_EQ(popup_titles.back(), "popup:undefined,number,PopupAgent/1");
  ASSERT_TRUE(popup);
  EXPECT_EQ(app().window("popup-0"), popup);
  // The requested 500 by 600 comes back as 500 by 600 physical pixels, which the monitor test
  // shows is at scale factor 1.
  EXPECT_EQ(popup->inner_size(), (PhysicalSize{500, 600}));
  // The window manager places the window after mapping it, so the position is polled rather than
  // read once.
  EXPECT_TRUE(pump_until([&] {
    return popup->outer_position() == PhysicalPosition{30, 40};
  })) << popup->outer_position()->x
      << "," << popup->outer_position()->y;
  // This is the counterpart of the denied case: the opener's handle to a created popup stays open.
  EXPECT_TRUE(pump_until([&] {
    (void)opener->webview()->evaluate_script("document.title = 'open:' + !window.__w.closed;");
    testing::pump_for(std::chrono::milliseconds(100));
    return wait_for_title("open:") == "true";
  }));
}

TEST_F(GtkNewWindowTest, WithoutAHandlerThePageGetsAPlainWindowOfItsOwn) {
  auto opener = open_without_handler();
  ASSERT_TRUE(opener);
  // window.open returns a handle even with no handler, so the title ends "false".
  page_opens(*opener,
             "document.title = 'returned:' + (window.open('plain.html', '_blank', "
             "'width=500,height=600') === null);");
  EXPECT_EQ(wait_for_title("returned:"), "false");
  // The engine's window loads the page; it is none of the shell's windows.
  EXPECT_TRUE(pump_until([&] {
    return server_.requests().find("plain.html") != std::string::npos;
  })) << server_.requests();
  // The plain window belongs to the engine alone, so the shell's own window list still holds only
  // the opener.
  EXPECT_EQ(app().windows().size(), 1U);
}

TEST_F(GtkNewWindowTest, APlainWindowItsOpenerClosesAtOnceLetsItsViewGo) {
  auto opener = open_without_handler();
  ASSERT_TRUE(opener);
  WatchedView plain;
  // Only the new view emits "close" here, because the page closes its own popup and the opener
  // stays open.
  ViewSignalWatch closes("close", [&](WebKitWebView* view) { plain.watch(view); });
  page_opens(*opener, "window.open('plain.html').close();");
  ASSERT_TRUE(pump_until([&] { return plain.watching(); }));
  // Finalization shows that nothing kept a reference to the closed view.
  EXPECT_TRUE(pump_until([&] { return plain.finalized(); }));
}

TEST_F(GtkNewWindowTest, APlainWindowWhosePageEndsBeforeItIsShownLetsItsViewGoAtOnce) {
  auto opener = open_without_handler();
  ASSERT_TRUE(opener);
  WebKitWebView* opener_view = engine_view(*opener);
  // The page's process ends right after the engine asked for the window: a high-priority idle
  // runs before the engine's next message, so before the page could ask to show it.
  ViewSignalWatch creates("create", [opener_view](WebKitWebView* view) {
    // "create" is emitted on the view whose page asks for a window; only the opener's request
    // triggers the termination.
    if (view != opener_view) return;
    g_idle_add_full(
        G_PRIORITY_HIGH,
        [](gpointer data) -> gboolean {
          webkit_web_view_terminate_web_process(WEBKIT_WEB_VIEW(data));
          // Removing the source makes the idle run once.
          return G_SOURCE_REMOVE;
        },
        view, nullptr);
  });
  WatchedView plain;
  ViewSignalWatch ends("web-process-terminated", [&](WebKitWebView* view) {
    // The opener's own termination is skipped, so only another view reporting the ended process is
    // watched.
    if (view != opener_view) plain.watch(view);
  });
  page_opens(*opener, "window.open('plain.html');");
  ASSERT_TRUE(pump_until([&] { return plain.watching(); }));
  EXPECT_TRUE(pump_until([&] { return plain.finalized(); }));
}

}  // namespace
}  // namespace ostrel::shell
