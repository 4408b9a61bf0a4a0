/*
 * Tests deep-link handling. open_deep_link puts a link's query and fragment onto the hosted root
 * in the main window and then brings that window forward. on_deep_link_event opens the first link
 * of a JSON array payload. on_second_instance stores a link found in a second start's arguments
 * and focuses the window. The fixture manages a DeepLinkState for the "ostrel" scheme and routes
 * DEEP_LINK_EVENT into on_deep_link_event, so a second start reaches navigation through the event.
 * Results are read from the fake main window's navigations and requests and from captured log
 * records.
 */
#include "app/deep_links/deep_links.hpp"

#include <gtest/gtest.h>

#include "support/log_capture.hpp"
#include "unit/app/program_fixture.hpp"

namespace ostrel::app {
namespace {

using components::deep_link::DeepLinkConfig;
using components::deep_link::DeepLinkState;
using testing::FakeWindow;
using testing::LogCapture;

// The three requests a focus makes, in order. Tests compare whole lists, so an extra or reordered
// request fails.
const std::vector<std::string> FOCUS_REQUESTS{"unminimize", "show", "set_focus"};

class DeepLinks : public testing::ProgramFixture {
 protected:
  DeepLinks() {
    // The callback given to DeepLinkState just returns success, so managing the state never fails
    // here.
    handle().manage(DeepLinkState(
        DeepLinkConfig{{"ostrel"}},
        [](const std::vector<std::string>&, std::string_view) { return shell::Result<void>{}; }));
    // Each emitted payload is forwarded to on_deep_link_event, which is how the event raised by
    // on_second_instance ends in a navigation.
    handle().listen(std::string(DEEP_LINK_EVENT),
                    [this](const std::string& payload) { on_deep_link_event(handle(), payload); });
  }

  std::vector<std::string> current_links() {
    std::vector<std::string> hrefs;
    const auto links = handle().state<DeepLinkState>().startup_links();
    for (const auto& link : *links) {
      hrefs.push_back(link.href());
    }
    return hrefs;
  }

  // Members are initialised before the constructor body runs. The main window therefore exists
  // before the deep-link state is managed, and log capture starts only after the window opens.
  std::shared_ptr<FakeWindow> main_ = open_main_window();
  LogCapture log_;
};

// A navigation of std::nullopt means the link carries no query or fragment, and the window must
// not navigate at all.
struct OpenCase {
  std::string name;
  std::string link;
  std::optional<std::string> navigation;  // after the hosted root
};

class OpenDeepLink : public DeepLinks, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenDeepLink, PutsQueryAndFragmentOnTheHostedRootAndFocuses) {
  open_deep_link(handle(), url(GetParam().link));
  if (GetParam().navigation) {
    EXPECT_EQ(main_->view->navigations, std::vector<std::string>{hosted(*GetParam().navigation)});
  } else {
    EXPECT_TRUE(main_->view->navigations.empty());
  }
  EXPECT_EQ(main_->requests, FOCUS_REQUESTS);
}

// The name field labels each generated test. In the last case, query and fragment are re-encoded
// the way an https URL needs them: the apostrophe becomes %27, spaces become %20, and the existing
// %20 is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenDeepLink,
    ::testing::Values(OpenCase{"query_and_fragment", "ostrel://x/y?a=1#b", "?a=1#b"},
                      OpenCase{"host_and_path_ignored", "ostrel://anything/else/deep?z", "?z"},
                      OpenCase{"nothing_to_apply", "ostrel://open", std::nullopt},
                      OpenCase{"empty_query", "ostrel://x?", "?"},
                      OpenCase{"empty_fragment", "ostrel://x#", "#"},
                      OpenCase{"fragment_only", "ostrel://x#section-2", "#section-2"},
                      OpenCase{"encoded_as_https_needs", "ostrel://x?q=it's a%20b#f g",
                               "?q=it%27s%20a%20b#f%20g"}),
    [](const auto& param_info) { return param_info.param.name; });

TEST_F(DeepLinks, FailedNavigationIsLoggedAndTheWindowStillComesToTheFront) {
  // A navigation error is logged with the link and the error text, and the window is still focused
  // afterwards.
  main_->view->error = "the window is closed";
  open_deep_link(handle(), url("ostrel://x?a=1"));
  EXPECT_EQ(
      log_.texts("ostrel_desktop_lib"),
      std::vector<std::string>{"could not open deep link ostrel://x?a=1: the window is closed"});
  EXPECT_EQ(main_->requests, FOCUS_REQUESTS);
}

TEST_F(DeepLinks, WithoutAMainWindowNothingHappens) {
  // With the main window destroyed, open_deep_link neither navigates, focuses nor logs.
  main_->destroy();
  open_deep_link(handle(), url("ostrel://x?a=1"));
  EXPECT_TRUE(main_->view->navigations.empty());
  EXPECT_TRUE(main_->requests.empty());
  EXPECT_TRUE(log_.records().empty());
}

TEST_F(DeepLinks, EventOpensTheFirstLinkOfTheArray) {
  // Whitespace around the JSON is accepted. Only the first element is opened; the second link is
  // never used.
  on_deep_link_event(handle(), R"( [ "ostrel://x?first=1" , "ostrel://y?second=2" ] )");
  EXPECT_EQ(main_->view->navigations, std::vector<std::string>{hosted("?first=1")});
  EXPECT_EQ(main_->requests, FOCUS_REQUESTS);
}

TEST_F(DeepLinks, UnreadablePayloadsAreIgnored) {
  // Each payload must be rejected as a whole: empty array, text that is not JSON, a string that is
  // not a URL, an object, a bare string, a number, an array with one non-string element, trailing
  // text after the array, and an empty payload. None of them navigates or focuses.
  for (const std::string payload :
       {"[]", "not json", R"(["not a url"])", R"({"url":"ostrel://x?a"})", R"("ostrel://x?a")",
        "[1]", R"(["ostrel://x?a", 2])", R"(["ostrel://x?a"] extra)", ""}) {
    on_deep_link_event(handle(), payload);
  }
  EXPECT_TRUE(main_->view->navigations.empty());
  EXPECT_TRUE(main_->requests.empty());
}

TEST_F(DeepLinks, SecondStartWithALinkOpensItThroughTheEvent) {
  // The link is kept as a startup link and emitted as an event. That is why two focus sequences
  // are expected.
  on_second_instance(handle(), {"/opt/ostrel/ostrel", "ostrel://x/y?a=1#b"}, "/home/ada");
  EXPECT_EQ(current_links(), std::vector<std::string>{"ostrel://x/y?a=1#b"});
  EXPECT_EQ(main_->view->navigations, std::vector<std::string>{hosted("?a=1#b")});
  // Once for the link, once for the second start itself.
  EXPECT_EQ(main_->requests, (std::vector<std::string>{"unminimize", "show", "set_focus",
                                                       "unminimize", "show", "set_focus"}));
}

TEST_F(DeepLinks, SecondStartWithoutASingleLinkOfTheSchemeOnlyFocuses) {
  // Only a single argument after the program path that is a link of the registered scheme counts.
  // No argument, extra arguments, another scheme or a flag only focuses. The requests are cleared
  // on each pass so every case is checked on its own.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"/opt/ostrel/ostrel"},
           {"/opt/ostrel/ostrel", "ostrel://x?a=1", "more"},
           {"/opt/ostrel/ostrel", "https://elsewhere.example/?a=1"},
           {"/opt/ostrel/ostrel", "--verbose"}}) {
    main_->requests.clear();
    on_second_instance(handle(), args, "");
    EXPECT_EQ(main_->requests, FOCUS_REQUESTS);
  }
  EXPECT_TRUE(main_->view->navigations.empty());
  EXPECT_TRUE(current_links().empty());
}

TEST_F(DeepLinks, SecondStartWithoutAMainWindowStillKeepsTheLink) {
  // The link is stored even when no window exists to navigate or focus.
  main_->destroy();
  on_second_instance(handle(), {"/opt/ostrel/ostrel", "ostrel://x?a=1"}, "/");
  EXPECT_EQ(current_links(), std::vector<std::string>{"ostrel://x?a=1"});
  EXPECT_TRUE(main_->view->navigations.empty());
  EXPECT_TRUE(main_->requests.empty());
}

}  // namespace
}  // namespace ostrel::app
