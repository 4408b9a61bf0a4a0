/*
 * Tests how the program answers navigations and new-window requests. handle_navigation lets web
 * schemes load, and hands any other scheme to the system (recorded in opened_) while cancelling
 * the navigation. handle_main_window_navigation and handle_main_window_new_window also weigh
 * whether the top-level document announced the request and whether a user gesture caused it, and
 * reserve deep-link schemes for the top-level document. handle_new_window turns sized requests
 * into numbered popups, opens unsized hosted URLs as app tabs through open_tab_script in the main
 * window, and sends other unsized URLs to the system browser. Failures are logged and the request
 * is cancelled or denied.
 */
#include "app/links/links.hpp"

#include <gtest/gtest.h>

#include "app/main_window/page_scripts.hpp"
#include "components/deep_link/deep_link_state.hpp"
#include "support/log_capture.hpp"
#include "unit/app/program_fixture.hpp"

namespace ostrel::app {
namespace {

using testing::FakeWindow;
using testing::LogCapture;

// The requests focus_main_window makes, in this order.
const std::vector<std::string> FOCUS_REQUESTS{"unminimize", "show", "set_focus"};

class Links : public testing::ProgramFixture {
 protected:
  // The deep-link layer as the program registers it, handling that scheme.
  void register_deep_link_scheme(const std::string& scheme) {
    // Once this is called, links of that scheme count as deep links. Without it an "ostrel" link
    // is just another system scheme, as the gesture test without the layer shows.
    handle().manage(components::deep_link::DeepLinkState(
        components::deep_link::DeepLinkConfig{{scheme}},
        [](const std::vector<std::string>&, std::string_view) { return shell::Result<void>{}; }));
  }

  std::shared_ptr<FakeWindow> main_ = open_main_window();
  LogCapture log_;
};

// The size decides the path a request takes. A sized request becomes a popup; an unsized one
// becomes an app tab or goes to the browser.
shell::WindowFeatures features(std::optional<shell::LogicalSize> size,
                               std::optional<shell::LogicalPosition> position = std::nullopt,
                               std::shared_ptr<shell::PendingWebView> opener = nullptr) {
  return {.size = size, .position = position, .opener = std::move(opener)};
}

// The host of the hosted origin without its port, and the port to use for "another port".
std::string hosted_host_name() {
  // Only the host is returned. Callers append ":8443" or ":443" themselves to test other ports.
  std::string host(app_url().host().value_or(""));
  return host;
}

TEST_F(Links, WebSchemesLoadInTheWebView) {
  // true means the navigation may load. Scheme matching ignores case, as the upper-case HTTPS link
  // shows. blob: and data: load like http(s).
  for (const std::string text :
       {"about:blank", "https://elsewhere.example/page", "http://elsewhere.example/",
        "blob:https://app.example/6c1b1c1e-7f7a-4f0b-9a51-3d6c5b3c1d2e", "data:text/html,<p>x",
        "HTTPS://ELSEWHERE.EXAMPLE/"}) {
    EXPECT_TRUE(handle_navigation(handle(), url(text))) << text;
  }
  EXPECT_TRUE(opened_.empty());
}

TEST_F(Links, OtherSchemesGoToTheSystemAndTheNavigationIsCancelled) {
  // Each link is cancelled and handed to the system once, in order. Without a deep-link layer,
  // "ostrel" is just another system scheme here.
  const std::vector<std::string> links{"mailto:ada@example.test", "file:///home/ada/notes.txt",
                                       "ostrel://x/y?a=1", "tel:+15550100"};
  for (const auto& text : links) EXPECT_FALSE(handle_navigation(handle(), url(text))) << text;
  EXPECT_EQ(opened_, links);
}

TEST_F(Links, UnannouncedNavigationsReachTheSystemOnlyWithAGestureAndNeverAsDeepLinks) {
  register_deep_link_scheme("ostrel");
  struct Case {
    std::string url;
    bool announced;
    bool gesture;
    bool allowed;
    bool launched;
  };
  // allowed is the return value; launched means the URL reaches the system. Web schemes always
  // load. Links announced by the top-level document launch even without a gesture. An unannounced
  // link needs a gesture, and is never launched when it uses the deep-link scheme, whatever its
  // case. Without a gesture nothing launches.
  const std::vector<Case> cases{
      // Web schemes load wherever they come from.
      {"https://elsewhere.example/page", true, true, true, false},
      {"https://elsewhere.example/page", false, false, true, false},
      {"https://elsewhere.example/page", false, true, true, false},
      {"about:blank", false, false, true, false},
      {"data:text/html,<p>x", false, false, true, false},
      // The top-level document's own links, its own link.click() without a gesture included.
      {"mailto:ada@example.test", true, false, false, true},
      {"ostrel://x?from=top#f", true, true, false, true},
      {"ostrel://x?from=top-code#f", true, false, false, true},
      // Any other with a user's gesture: the system's handler, but never a deep link.
      {"mailto:click@example.test", false, true, false, true},
      {"tel:+15550101", false, true, false, true},
      {"file:///etc/hostname", false, true, false, true},
      {"ostrel://x?from=click#f", false, true, false, false},
      {"OSTREL://x?from=upper-case", false, true, false, false},
      // Without a gesture nothing launches.
      {"mailto:timer@example.test", false, false, false, false},
      {"tel:+15550100", false, false, false, false},
      {"ostrel://x?from=timer#f", false, false, false, false},
      {"file:///etc/hostname", false, false, false, false},
  };
  std::vector<std::string> expected_launches;
  for (const auto& c : cases) {
    const shell::NavigationSource source{.announced_by_top_level = c.announced,
                                         .user_gesture = c.gesture};
    EXPECT_EQ(handle_main_window_navigation(handle(), url(c.url), source), c.allowed)
        << c.url << " announced " << c.announced << " gesture " << c.gesture;
    // Expected launches use the parsed URL's href, the same form that is handed to the system.
    if (c.launched) expected_launches.push_back(url(c.url).href());
  }
  EXPECT_EQ(opened_, expected_launches);
}

TEST_F(Links, WithoutTheDeepLinkLayerEveryGestureNavigationReachesTheSystem) {
  // With no DeepLinkState managed, an unannounced "ostrel" link with a gesture is handed to the
  // system like any other scheme.
  EXPECT_FALSE(
      handle_main_window_navigation(handle(), url("ostrel://x?from=click"),
                                    {.announced_by_top_level = false, .user_gesture = true}));
  EXPECT_EQ(opened_, std::vector<std::string>{"ostrel://x?from=click"});
}

TEST_F(Links, OnlyTheTopLevelDocumentsOwnWindowRequestsReachTheDeepLinkSchemes) {
  register_deep_link_scheme("ostrel");
  struct Case {
    std::string url;
    std::optional<shell::LogicalSize> size;
    bool announced;
    bool launched;
    bool popup;
  };
  // Every case has a gesture. A deep-link scheme launches only when the top-level document
  // announced it. From a frame, such a link neither launches nor opens a popup, whether in lower
  // or upper case and whether sized or not. Other unsized frame requests still launch, and a sized
  // https one becomes a popup.
  const std::vector<Case> cases{
      {"ostrel://x?from=top#f", std::nullopt, true, true, false},
      {"ostrel://x?from=frame#f", std::nullopt, false, false, false},
      {"OSTREL://x?from=frame-upper-case", std::nullopt, false, false, false},
      {"ostrel://x?from=frame-sized", shell::LogicalSize{300, 200}, false, false, false},
      // Every other request of a frame (it got here with a click) keeps the policy.
      {"mailto:frame@example.test", std::nullopt, false, true, false},
      {"https://elsewhere.example/frame", std::nullopt, false, true, false},
      {"https://elsewhere.example/frame-sized", shell::LogicalSize{300, 200}, false, false, true},
  };
  std::vector<std::string> expected_launches;
  for (const auto& c : cases) {
    auto pending = std::make_shared<shell::PendingWebView>();
    // pending is moved into the features, so the handler holds its only strong reference. An
    // expired weak_ptr then proves the handler did not keep the pending webview when it made no
    // popup.
    const std::weak_ptr<shell::PendingWebView> watched = pending;
    const auto answer = handle_main_window_new_window(
        handle(), url(c.url), features(c.size, std::nullopt, std::move(pending)),
        {.announced_by_top_level = c.announced, .user_gesture = true});
    EXPECT_EQ(answer.window() != nullptr, c.popup) << c.url;
    if (!c.popup) EXPECT_TRUE(watched.expired()) << c.url;
    if (c.launched) expected_launches.push_back(url(c.url).href());
  }
  EXPECT_EQ(opened_, expected_launches);
}

TEST_F(Links, FailedHandOverIsLoggedAndStillCancels) {
  // A hand-over error still cancels the navigation. It is logged at error level with the link and
  // the error text.
  opener_error_ = "no handler";
  EXPECT_FALSE(handle_navigation(handle(), url("mailto:ada@example.test")));
  EXPECT_EQ(log_.texts("ostrel_desktop_lib"),
            std::vector<std::string>{"could not open mailto:ada@example.test in the browser: "
                                     "no handler"});
  EXPECT_EQ(log_.records().front().level, spdlog::level::err);
}

TEST_F(Links, InAppUrlsAreTheHostedOriginAndHttpsOnItsHostAtAnyPort) {
  // In-app URLs are https on the hosted host at any port, an explicit 443 included. http, wss,
  // other hosts, IN_APP_HOSTS[0], about: and data: are not in-app. A subdomain is checked only
  // when that URL parses, and it is not in-app either.
  const std::string host = hosted_host_name();
  EXPECT_TRUE(is_in_app_url(app_url()));
  EXPECT_TRUE(is_in_app_url(url(hosted("settings?tab=1#top"))));
  EXPECT_TRUE(is_in_app_url(url("https://" + host + ":8443/other-port")));
  EXPECT_TRUE(is_in_app_url(url("https://" + host + ":443/")));
  EXPECT_FALSE(is_in_app_url(url("http://" + host + "/")));
  EXPECT_FALSE(is_in_app_url(url("wss://" + host + "/")));
  EXPECT_FALSE(is_in_app_url(url("https://elsewhere.example/")));
  EXPECT_FALSE(is_in_app_url(url("https://" + std::string(IN_APP_HOSTS[0]) + "/")));
  EXPECT_FALSE(is_in_app_url(url("about:blank")));
  EXPECT_FALSE(is_in_app_url(url("data:text/html,x")));
  if (auto subdomain = base::Url::parse("https://sub." + host + "/")) {
    EXPECT_FALSE(is_in_app_url(*subdomain));
  }
}

TEST_F(Links, SizedRequestsBecomeNumberedPopupsWithTheirOwnSettings) {
  // The counter is read first instead of assuming a start value, because other tests also take
  // popup numbers.
  const std::uint32_t first = next_popup_id.load();
  auto pending = std::make_shared<shell::PendingWebView>();
  const auto answer = handle_new_window(
      handle(), url("https://accounts.example/sign-in"),
      features(shell::LogicalSize{500, 600}, shell::LogicalPosition{30, 40}, pending));
  ASSERT_TRUE(answer.window());
  auto popup = std::static_pointer_cast<FakeWindow>(answer.window());
  EXPECT_EQ(popup->label(), "popup-" + std::to_string(first));
  EXPECT_EQ(handle().window(popup->label()), popup);

  // A popup starts at about:blank with the request's pending webview, size and position. It uses
  // the desktop user agent and only the context-menu script, without the shell's page scripts. It
  // reacts to the document title but has no navigation or new-window handler.
  const shell::WindowSpec& spec = popup->spec;
  EXPECT_EQ(spec.url.href(), "about:blank");
  EXPECT_EQ(spec.inner_size, (shell::LogicalSize{500, 600}));
  EXPECT_EQ(spec.position, (shell::LogicalPosition{30, 40}));
  EXPECT_EQ(spec.pending_webview, pending);
  EXPECT_EQ(spec.user_agent, std::string(DESKTOP_USER_AGENT));
  EXPECT_EQ(spec.init_scripts, std::vector<std::string>{std::string(CONTEXT_MENU_SCRIPT)});
  EXPECT_FALSE(spec.shell_page_scripts);
  EXPECT_EQ(spec.title, "Ostrel");
  EXPECT_TRUE(spec.decorations);
  EXPECT_TRUE(spec.on_document_title);
  EXPECT_FALSE(spec.on_navigation);
  EXPECT_FALSE(spec.on_new_window);
  EXPECT_TRUE(opened_.empty());

  // Without a position in the features, the popup's spec has none either.
  const auto next = handle_new_window(handle(), url("https://elsewhere.example/"),
                                      features(shell::LogicalSize{300, 200}));
  ASSERT_TRUE(next.window());
  EXPECT_EQ(next.window()->label(), "popup-" + std::to_string(first + 1));
  EXPECT_FALSE(std::static_pointer_cast<FakeWindow>(next.window())->spec.position);
}

TEST_F(Links, FailedPopupIsLoggedDeniedAndUsesUpItsNumber) {
  // A popup that fails to open is logged and denied, but its number is still used up: the next
  // success gets first + 1.
  const std::uint32_t first = next_popup_id.load();
  platform_->window_error = "no display";
  const auto denied = handle_new_window(handle(), url("https://elsewhere.example/a"),
                                        features(shell::LogicalSize{500, 600}));
  EXPECT_FALSE(denied.window());
  EXPECT_EQ(log_.texts("ostrel_desktop_lib"),
            std::vector<std::string>{"could not open popup for https://elsewhere.example/a: "
                                     "no display"});

  const auto built = handle_new_window(handle(), url("https://elsewhere.example/b"),
                                       features(shell::LogicalSize{500, 600}));
  ASSERT_TRUE(built.window());
  EXPECT_EQ(built.window()->label(), "popup-" + std::to_string(first + 1));
}

TEST_F(Links, UnsizedHostedRequestBecomesAnAppTabAndOpensNothing) {
  auto pending = std::make_shared<shell::PendingWebView>();
  const std::weak_ptr<shell::PendingWebView> watched = pending;
  // An unsized hosted request opens no window and releases the pending webview. Instead the main
  // window runs open_tab_script for that URL. The platform has still created only one window.
  const auto answer =
      handle_new_window(handle(), url(hosted("doc/1?x=2#y")),
                        features(std::nullopt, shell::LogicalPosition{10, 10}, std::move(pending)));
  EXPECT_FALSE(answer.window());
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(main_->view->scripts,
            std::vector<std::string>{open_tab_script(url(hosted("doc/1?x=2#y")))});
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(platform_->created.size(), 1U);
}

TEST_F(Links, UnsizedRequestElsewhereGoesToTheSystemBrowser) {
  // about:blank and plain http on the hosted host are not in-app, so they go to the system browser
  // with the other host. No tab script runs.
  const std::vector<std::string> elsewhere{"https://elsewhere.example/", "about:blank",
                                           "http://" + hosted_host_name() + "/"};
  for (const auto& text : elsewhere) {
    auto pending = std::make_shared<shell::PendingWebView>();
    const std::weak_ptr<shell::PendingWebView> watched = pending;
    EXPECT_FALSE(handle_new_window(handle(), url(text),
                                   features(std::nullopt, std::nullopt, std::move(pending)))
                     .window());
    EXPECT_TRUE(watched.expired());
  }
  EXPECT_EQ(opened_, elsewhere);
  EXPECT_TRUE(main_->view->scripts.empty());
}

TEST(OpenTabScript, CallsTheHookOrNavigatesWithTheUrlAsAJsonString) {
  // The URL is embedded as a JSON string after the URL parser has encoded the apostrophe as %27.
  // The script calls window.__OSTREL_OPEN_TAB__ when it exists and otherwise sets location.href.
  const auto target = base::Url::parse("https://app.example/doc?q=a'b#x");
  ASSERT_TRUE(target);
  EXPECT_EQ(open_tab_script(*target),
            "window.__OSTREL_OPEN_TAB__ ? window.__OSTREL_OPEN_TAB__(\"https://app.example/"
            "doc?q=a%27b#x\") : (window.location.href = \"https://app.example/doc?q=a%27b#x\");");
}

TEST_F(Links, AppTabThatCannotBeEvaluatedIsLogged) {
  // An evaluation error is logged with the URL and the words "in a tab".
  main_->view->error = "the window is closed";
  open_in_app_tab(handle(), url(hosted("a")));
  EXPECT_EQ(log_.texts("ostrel_desktop_lib"),
            std::vector<std::string>{"could not open " + hosted("a") +
                                     " in a tab: the window is closed"});
}

TEST_F(Links, WithoutAMainWindowTabsAndFocusDoNothing) {
  // Without a main window, opening a tab and focusing do nothing and log nothing.
  main_->destroy();
  ASSERT_FALSE(handle().window(MAIN_WINDOW_LABEL));
  open_in_app_tab(handle(), url(hosted("a")));
  focus_main_window(handle());
  EXPECT_TRUE(main_->requests.empty());
  EXPECT_TRUE(log_.records().empty());
}

TEST_F(Links, FocusUnminimisesShowsAndFocusesTheMainWindow) {
  // The first call fails and adds no requests, so after the second call the list holds a single
  // focus sequence.
  main_->error = "not now";
  focus_main_window(handle());
  main_->error.reset();
  focus_main_window(handle());
  EXPECT_EQ(main_->requests, FOCUS_REQUESTS);
}

TEST_F(Links, PopupTitleFollowsThePageTitleEmptyIncluded) {
  // Requests made while opening the popup are cleared first. Each title change then becomes a
  // set_title request, an empty title included.
  const auto answer = handle_new_window(handle(), url("https://elsewhere.example/"),
                                        features(shell::LogicalSize{400, 300}));
  auto popup = std::static_pointer_cast<FakeWindow>(answer.window());
  ASSERT_TRUE(popup);
  popup->requests.clear();
  popup->spec.on_document_title(*popup->view, "Sign in");
  popup->spec.on_document_title(*popup->view, "");
  EXPECT_EQ(popup->requests, (std::vector<std::string>{"set_title Sign in", "set_title "}));
  EXPECT_EQ(popup->current_title, "");
}

}  // namespace
}  // namespace ostrel::app
