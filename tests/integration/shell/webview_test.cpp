/*
 * Tests the web view's configuration: initialization scripts, user agent, navigation handler, and
 * its link to its window and label. Each page reports its findings by setting its title, which the
 * fixture records and wait_for_title reads back.
 */
#include <gtest/gtest.h>

#include "shell_fixture.hpp"

namespace ostrel::shell {
namespace {

constexpr std::string_view DESKTOP_USER_AGENT =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/130.0.0.0 Safari/537.36 Edg/130.0.0.0";

// The page's first own script reports what the init scripts left, and the same-origin frame
// reports whether any of them ran there.
const std::map<std::string, std::string> SCRIPT_PAGES = {
    {"index.html",
     "<!doctype html><html><head><script>"
     "const seen = JSON.stringify(window.__order || null);"
     "window.addEventListener('message', (e) => {"
     "  document.title = 'result:' + JSON.stringify({top: seen, frame: e.data});"
     "});"
     "</script></head><body><iframe src=\"frame.html\"></iframe></body></html>"},
    {"frame.html",
     "<!doctype html><script>parent.postMessage(typeof window.__order, '*');</script>"},
    {"agent.html", "<!doctype html><script>document.title = 'ua:' + navigator.userAgent;</script>"},
    {"other.html", "<!doctype html><title>other</title>"},
};

class GtkWebViewTest : public ShellGtkTest {
 protected:
  testing::PageServer server_{SCRIPT_PAGES};
};

// A script that throws is reported like an uncaught error from another origin, without its
// details, and stops none after it; one ending in a line comment or declaring a name keeps to
// itself.
TEST_F(GtkWebViewTest, InitScriptsRunInOrderAtDocumentStartInTheTopFrameOnly) {
  auto window = open(
      WindowBuilder("main", url(server_.url("index.html")))
          .initialization_script("window.__order = ['s1'];"
                                 "window.addEventListener('error', (e) => {"
                                 "  window.__order.push('error:' + e.message); });")
          .initialization_script("const local = 's2'; window.__order.push(local); // the end")
          .initialization_script("throw new Error('s3');")
          .initialization_script("window.__order.push(typeof local === 'undefined' ? 's4' : '');")
          .on_document_title(record_titles()));
  ASSERT_TRUE(window);
  // top holds __order as JSON text, as the page's first script saw it, so it appears as a string
  // inside the outer JSON; frame is the type of __order inside the iframe.
  EXPECT_EQ(wait_for_title("result:"),
            R"({"top":"[\"s1\",\"s2\",\"error:Script error.\",\"s4\"]","frame":"undefined"})");
}

TEST_F(GtkWebViewTest, TheUserAgentIsTheConfiguredOne) {
  auto window = open(WindowBuilder("main", url(server_.url("agent.html")))
                         .user_agent(std::string(DESKTOP_USER_AGENT))
                         .on_document_title(record_titles()));
  ASSERT_TRUE(window);
  EXPECT_EQ(wait_for_title("ua:"), DESKTOP_USER_AGENT);
}

TEST_F(GtkWebViewTest, TheNavigationHandlerDecidesAndEvaluatedScriptsRun) {
  std::vector<std::string> asked;
  auto window = open(WindowBuilder("main", url(server_.url("agent.html")))
                         .on_navigation([&](const base::Url& target, NavigationSource) {
                           asked.push_back(target.href());
                           return target.path() != "/other.html";
                         })
                         .on_document_title(record_titles()));
  ASSERT_TRUE(window);
  ASSERT_TRUE(wait_for_title("ua:"));
  ASSERT_TRUE(window->webview()->evaluate_script("location.href = 'other.html';"));
  // The first question was the initial load of agent.html, so the refused one is the second.
  ASSERT_TRUE(testing::pump_until([&] { return asked.size() == 2; }));
  EXPECT_EQ(asked[1], server_.url("other.html"));
  ASSERT_TRUE(window->webview()->evaluate_script("document.title = 'still:' + location.pathname;"));
  // The refusal left the page where it was.
  EXPECT_EQ(wait_for_title("still:"), "/agent.html");

  ASSERT_TRUE(window->webview()->navigate(url(server_.url("index.html"))));
  // Loading index.html asks the handler once for the page and once more for its iframe, for four
  // questions in all.
  EXPECT_TRUE(wait_for_title("result:"));
  // Frame loads ask the handler too.
  EXPECT_EQ(asked[2], server_.url("index.html"));
  EXPECT_EQ(asked[3], server_.url("frame.html"));
}

TEST_F(GtkWebViewTest, TheWebViewKnowsItsWindowAndLabel) {
  auto window = open(WindowBuilder("main", url("about:blank")));
  ASSERT_TRUE(window);
  auto webview = window->webview();
  // The view knows its label and its window, and the app finds the same window under that label.
  EXPECT_EQ(webview->label(), "main");
  EXPECT_EQ(webview->window(), window);
  EXPECT_EQ(app().window("main"), window);
}

}  // namespace
}  // namespace ostrel::shell
