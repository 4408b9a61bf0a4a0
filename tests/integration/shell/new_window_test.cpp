#include <gtest/gtest.h>

#include "shell_fixture.hpp"

namespace ostrel::shell {
namespace {

using testing::pump_until;

const std::map<std::string, std::string> PAGES = {
    {"opener.html", "<!doctype html><title>opener</title><body></body>"},
    {"popup.html",
     "<!doctype html><script>document.title = 'popup:' + typeof window.__opener_only + ',' +"
     " typeof window.__popup_only + ',' + navigator.userAgent;</script>"},
    {"denied.html", "<!doctype html><title>denied</title>"},
    {"plain.html", "<!doctype html><title>plain</title>"},
};

struct Request {
  std::string url;
  std::optional<LogicalSize> size;
  std::optional<LogicalPosition> position;
};

class GtkNewWindowTest : public ShellGtkTest {
 protected:
  std::shared_ptr<Window> open_opener(NewWindowHandler handler) {
    return open(WindowBuilder("main", url(server_.url("opener.html")))
                    .inner_size({1280, 800})
                    .position({0, 0})
                    .initialization_script("window.__opener_only = 1;")
                    .on_new_window(std::move(handler))
                    .on_document_title(record_titles()));
  }

  NewWindowHandler deny_and_record() {
    return [this](const base::Url& target, WindowFeatures features, NavigationSource) {
      requests_.push_back({target.href(), features.size, features.position});
      return NewWindowAnswer::deny();
    };
  }

  // Native script counts as a user gesture, so the page may open windows from it.
  void page_opens(Window& opener, const std::string& script) {
    ASSERT_TRUE(opener.webview()->evaluate_script(script));
  }

  testing::PageServer server_{PAGES};
  std::vector<Request> requests_;
};

TEST_F(GtkNewWindowTest, TheHandlerSeesExactlyTheFeaturesThePageAskedFor) {
  auto opener = open_opener(deny_and_record());
  ASSERT_TRUE(opener);
  ASSERT_TRUE(wait_for_title("opener"));
  struct Case {
    std::string script;
    std::optional<LogicalSize> size;
    std::optional<LogicalPosition> position;
  };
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
  EXPECT_EQ(app().windows().size(), 1U);
  EXPECT_EQ(server_.requests().find("denied.html"), std::string::npos) << server_.requests();
}

TEST_F(GtkNewWindowTest, ADeniedRequestLeavesTheOpenersHandleClosed) {
  auto opener = open_opener(deny_and_record());
  ASSERT_TRUE(opener);
  ASSERT_TRUE(wait_for_title("opener"));
  page_opens(*opener, "window.__w = window.open('denied.html', '_blank', 'width=500,height=600');");
  ASSERT_TRUE(pump_until([&] { return requests_.size() == 1; }));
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
        auto built = WindowBuilder("popup-0", url("about:blank"))
                         .features(std::move(features))
                         .user_agent("PopupAgent/1")
                         .initialization_script("window.__popup_only = 1;")
                         .on_document_title([&](WebView&, std::string title) {
                           popup_titles.push_back(std::move(title));
                         })
                         .build(app());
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
  EXPECT_EQ(popup->inner_size(), (PhysicalSize{500, 600}));
  EXPECT_TRUE(pump_until([&] {
    return popup->outer_position() == PhysicalPosition{30, 40};
  })) << popup->outer_position()->x
      << "," << popup->outer_position()->y;
  EXPECT_TRUE(pump_until([&] {
    (void)opener->webview()->evaluate_script("document.title = 'open:' + !window.__w.closed;");
    testing::pump_for(std::chrono::milliseconds(100));
    return wait_for_title("open:") == "true";
  }));
}

TEST_F(GtkNewWindowTest, WithoutAHandlerThePageGetsAPlainWindowOfItsOwn) {
  auto opener = open(
      WindowBuilder("main", url(server_.url("opener.html"))).on_document_title(record_titles()));
  ASSERT_TRUE(opener);
  ASSERT_TRUE(wait_for_title("opener"));
  page_opens(*opener,
             "document.title = 'returned:' + (window.open('plain.html', '_blank', "
             "'width=500,height=600') === null);");
  EXPECT_EQ(wait_for_title("returned:"), "false");
  // The engine's window loads the page; it is none of the shell's windows.
  EXPECT_TRUE(pump_until([&] {
    return server_.requests().find("plain.html") != std::string::npos;
  })) << server_.requests();
  EXPECT_EQ(app().windows().size(), 1U);
}

}  // namespace
}  // namespace ostrel::shell
