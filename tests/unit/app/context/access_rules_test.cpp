/*
 * Checks the access rules built from the embedded permission catalogue and the hosted origin. It
 * covers which command keys admit_call lets through for a given page and window, and how the grant
 * table is made up. It also covers the exact refusal text, and how deny entries, webview patterns
 * and the own_commands_gated switch change admission. admitted() runs every catalogue command
 * through admit_call and compares the result with the literal sets in grant_sets. Pages count as
 * local content when is_local_content finds the same scheme, host and port as the front-end
 * address.
 */
#include "app/context/access_rules.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/context/build_config.hpp"
#include "app/context/embedded_config.hpp"
#include "grant_sets.hpp"

namespace ostrel::app {
namespace {

const AccessRules& rules() {
  // The rules are built once and shared by all tests here; value() throws if the build fails.
  static const AccessRules built =
      build_access_rules(build_permission_catalogue(), hosted_origin()).value();
  return built;
}

base::Url url(const std::string& text) { return base::Url::parse(text).value(); }

// hosted_origin has no trailing slash, so one is added to form the front-end root address.
base::Url frontend_address() { return url(hosted_origin() + "/"); }

// Every command key the catalogue names, as pages call them.
std::set<std::string> every_catalogue_command() {
  // A set removes duplicates, since one command key can appear under several permissions.
  std::set<std::string> keys;
  for (const auto& [manifest_key, manifest] : rules().catalogue) {
    for (const auto& [identifier, entry] : manifest.permissions) {
      for (const auto& command : entry.allowed_commands) {
        keys.insert(page_command_key(manifest_key, command));
      }
    }
  }
  return keys;
}

struct Page {
  std::string url;
  bool local_content;
};

// The keys of every_catalogue_command() admitted for one page in one window.
std::set<std::string> admitted(const Page& page, std::string_view window) {
  const auto page_url = url(page.url);
  std::set<std::string> keys;
  for (const auto& key : every_catalogue_command()) {
    // The same label is passed as both window and webview label, so only window-style grants
    // decide.
    const GateRequest request{.command = key,
                              .window_label = window,
                              .webview_label = window,
                              .page_url = page_url,
                              .local_content = page.local_content};
    if (admit_call(rules(), request)) {
      keys.insert(key);
    }
  }
  return keys;
}

Page hosted_page(const std::string& rest) {
  // The local flag is computed the way the program computes it. Hosted pages share the front-end
  // address's origin, so they count as local content and receive both grant sets.
  const auto page = hosted_origin() + rest;
  return {page, is_local_content(url(page), frontend_address())};
}

std::set<std::string> all_granted() {
  // The two sets overlap in 5 keys, so 92 local keys plus 14 hosted keys give 101 in all.
  auto keys = grant_sets::local_app();
  const auto hosted = grant_sets::hosted_app();
  keys.insert(hosted.begin(), hosted.end());
  return keys;
}

struct AdmissionCase {
  std::string name;
  Page page;
  std::string window;
  std::set<std::string> expected;
};

class Admission : public ::testing::TestWithParam<AdmissionCase> {};

TEST_P(Admission, AdmitsExactlyTheGrantedKeys) {
  const auto& c = GetParam();
  EXPECT_EQ(admitted(c.page, c.window), c.expected);
}

// Same host as the hosted origin but over http, so it matches neither the remote pattern nor local
// content.
const std::string HTTP_HOSTED = "http://" + std::string(build_config::HOSTED_HOST) + "/";

// Each case name becomes the test's name suffix. Only the exact window label "main" gets grants,
// and a page gets the local set, the hosted set, both or none depending on its local flag and
// origin.
INSTANTIATE_TEST_SUITE_P(
    Pages, Admission,
    ::testing::Values(
        AdmissionCase{"HostedRoot", hosted_page("/"), "main", all_granted()},
        AdmissionCase{"HostedDeepPathQueryFragment", hosted_page("/a/b/c?tab=2&x=%20#frag"), "main",
                      all_granted()},
        AdmissionCase{"HostedNotLocal",
                      {hosted_origin() + "/inbox", false},
                      "main",
                      grant_sets::hosted_app()},
        AdmissionCase{"LocalContent",
                      {"ostrel-shell://localhost/index.html", true},
                      "main",
                      grant_sets::local_app()},
        AdmissionCase{"OtherOrigin", {"https://accounts.google.com/signin", false}, "main", {}},
        AdmissionCase{"HostedHostOverHttp", {HTTP_HOSTED, false}, "main", {}},
        AdmissionCase{"Popup", hosted_page("/"), "popup-0", {}},
        AdmissionCase{"WindowInOtherCase", hosted_page("/"), "Main", {}},
        AdmissionCase{"WindowWithSuffix", hosted_page("/"), "main2", {}},
        AdmissionCase{"WindowWithLetters", hosted_page("/"), "mainx", {}},
        AdmissionCase{"WindowEmpty", hosted_page("/"), "", {}},
        AdmissionCase{"LocalContentInPopup", {"ostrel-shell://localhost/", true}, "popup-3", {}}),
    [](const ::testing::TestParamInfo<AdmissionCase>& param) { return param.param.name; });

TEST(AccessRules, GrantTableHoldsTheHundredAndOneKeys) {
  std::size_t local_only = 0;
  std::size_t hosted_only = 0;
  std::size_t both = 0;
  std::set<std::string> keys;
  // Each key must have one record or two, every record limited to window "main" with no webview
  // patterns. The tallies must come out as 87 local-only, 9 hosted-only and 5 with both, for 101
  // in all.
  for (const auto& [key, records] : rules().grants) {
    keys.insert(key);
    std::size_t local = 0;
    for (const auto& record : records) {
      EXPECT_EQ(record.windows.size(), 1u);
      EXPECT_EQ(record.windows.front().text(), "main");
      EXPECT_TRUE(record.webviews.empty());
      local += std::holds_alternative<LocalContent>(record.context) ? 1 : 0;
    }
    // Two records with exactly one local one means one local and one remote record.
    if (records.size() == 2 && local == 1) {
      ++both;
    } else if (records.size() == 1) {
      (local == 1 ? local_only : hosted_only) += 1;
    } else {
      ADD_FAILURE() << key << " has " << records.size() << " records";
    }
  }
  EXPECT_EQ(keys, all_granted());
  EXPECT_EQ(keys.size(), 101u);
  EXPECT_EQ(local_only, 87u);
  EXPECT_EQ(hosted_only, 9u);
  EXPECT_EQ(both, 5u);
  EXPECT_TRUE(rules().denies.empty());
  EXPECT_TRUE(rules().own_commands_gated);
}

TEST(AccessRules, HostedPatternIsTheOriginWithoutFinalSlash) {
  // ai_bridge_call is granted only to the hosted origin, so its first record carries the remote
  // pattern's source text.
  const auto& record = rules().grants.at("ai_bridge_call").front();
  EXPECT_EQ(std::get<RemoteUrls>(record.context).source, hosted_origin());
  EXPECT_FALSE(hosted_origin().ends_with("/"));
}

GateRequest main_window_request(std::string_view command, const base::Url& page, bool local) {
  return {.command = command,
          .window_label = "main",
          .webview_label = "main",
          .page_url = page,
          .local_content = local};
}

TEST(AdmitCall, ReturnsTheMatchingRecords) {
  const auto page = url(hosted_origin() + "/chat");
  // plugin:event|listen is in both grant sets. A local page at the hosted origin matches both
  // records, giving 2.
  const auto shared = admit_call(rules(), main_window_request("plugin:event|listen", page, true));
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->size(), 2u);
  const auto own = admit_call(rules(), main_window_request("ai_bridge_call", page, true));
  ASSERT_TRUE(own);
  ASSERT_EQ(own->size(), 1u);
  EXPECT_TRUE(std::holds_alternative<RemoteUrls>(own->front()->context));
}

TEST(AdmitCall, RefusesWithTheKeyAsSent) {
  const auto page = url(hosted_origin() + "/");
  // Each key is either never granted or a near miss of a granted one by case, spacing, truncation
  // or a trailing newline.
  for (const std::string key :
       {"plugin:window|set_title", "plugin:opener|open_url", "plugin:app|exit",
        "plugin:window|maximize", "ai_bridge_cal", "AI_BRIDGE_CALL", "ai_bridge_call ",
        "Desktop_notify", "plugin:window|Close", "plugin:Window|close", "plugin:window|close ",
        " plugin:window|close", "plugin:window|", "plugin:", "", "ai_bridge_call\n"}) {
    SCOPED_TRACE(key);
    const auto result = admit_call(rules(), main_window_request(key, page, true));
    ASSERT_FALSE(result);
    // The refusal echoes the key exactly as sent, including any stray spaces or newline.
    EXPECT_EQ(result.error(), "Command " + key + " not allowed by ACL");
  }
}

TEST(AdmitCall, AWebViewPatternAdmitsWhateverTheWindow) {
  // The copy of the shared rules is modified so other tests keep the original.
  auto custom = rules();
  custom.grants["plugin:window|title"].front().webviews.emplace_back("main-view");
  const auto page = url("ostrel-shell://localhost/");
  const GateRequest request{.command = "plugin:window|title",
                            .window_label = "popup-1",
                            .webview_label = "main-view",
                            .page_url = page,
                            .local_content = true};
  // The webview pattern matches even though "popup-1" matches no window pattern, so either label
  // alone can admit.
  EXPECT_TRUE(admit_call(custom, request));
}

TEST(AdmitCall, DenyTableRefusesByContextAlone) {
  auto custom = rules();
  // The deny record names only window "elsewhere", yet it refuses a call from "main".
  custom.denies["desktop_notify"].push_back(CommandGrant{
      .context = RemoteUrls{UrlPattern::compile(hosted_origin()).value(), hosted_origin()},
      .windows = {GlobPattern("elsewhere")},
      .webviews = {}});
  const auto page = url(hosted_origin() + "/");
  EXPECT_EQ(admit_call(custom, main_window_request("desktop_notify", page, true)).error(),
            "Command desktop_notify not allowed by ACL");
  // The deny entry touches only its own command; other commands are still admitted.
  EXPECT_TRUE(admit_call(custom, main_window_request("ai_bridge_info", page, true)));
}

TEST(AdmitCall, UngatedOwnCommandsPassFromLocalContentOnly) {
  auto custom = rules();
  custom.own_commands_gated = false;
  const auto local = url("ostrel-shell://localhost/");
  const auto remote = url("https://elsewhere.example/");
  // With gating off, an own command from local content passes with no matching records. A remote
  // page is still refused, and plugin commands still need grants.
  const auto admitted_local =
      admit_call(custom, main_window_request("ai_bridge_call", local, true));
  ASSERT_TRUE(admitted_local);
  EXPECT_TRUE(admitted_local->empty());
  EXPECT_FALSE(admit_call(custom, main_window_request("ai_bridge_call", remote, false)));
  EXPECT_FALSE(admit_call(custom, main_window_request("plugin:window|set_title", local, true)));
}

TEST(IsLocalContent, ComparesSchemeHostAndPort) {
  const auto frontend = url("https://app.example.com/");
  EXPECT_TRUE(is_local_content(url("https://app.example.com/deep/path?q#f"), frontend));
  // Host comparison ignores case, and an explicit :443 equals the default https port.
  EXPECT_TRUE(is_local_content(url("https://APP.example.com:443/"), frontend));
  EXPECT_FALSE(is_local_content(url("http://app.example.com/"), frontend));
  EXPECT_FALSE(is_local_content(url("https://app.example.com:8443/"), frontend));
  EXPECT_FALSE(is_local_content(url("https://example.com/"), frontend));
  EXPECT_FALSE(is_local_content(url("about:blank"), frontend));
}

}  // namespace
}  // namespace ostrel::app
