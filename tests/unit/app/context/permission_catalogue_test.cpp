/*
 * Checks the catalogue returned by build_permission_catalogue: which manifests it holds and in
 * what order, how many permissions and default-set members each one has, how entries are named
 * after commands, and how page_command_key and expand_default_set turn default sets into page
 * command keys. Every test reads one shared catalogue through catalogue(). The helpers manifest
 * and default_members look entries up with at and value, so a missing default set throws instead
 * of quietly giving an empty list. The expected counts and orders below are literal data and must
 * change together with the catalogue.
 */
#include "app/context/permission_catalogue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "grant_sets.hpp"

namespace ostrel::app {
namespace {

using Members = std::vector<std::string>;

// A function-local static builds the catalogue on first use only, so all tests share one instance
// and pay the build cost once.
const PermissionCatalogue& catalogue() {
  static const PermissionCatalogue built = build_permission_catalogue();
  return built;
}

const PermissionManifest& manifest(const std::string& key) { return catalogue().at(key); }

const Members& default_members(const std::string& key) {
  // value() on the optional default set throws std::bad_optional_access for a manifest without
  // one, which fails the calling test.
  return manifest(key).default_set.value().members;
}

// Keys come out in byte order. "__app-acl__" sorts first because '_' is below every lowercase
// letter. "core" precedes "core:app" because a prefix sorts before its extensions. "core:webview"
// precedes "core:window" because 'e' < 'i'.
TEST(PermissionCatalogue, IteratesItsEighteenManifestsInByteOrder) {
  std::vector<std::string> keys;
  for (const auto& [key, unused] : catalogue()) {
    keys.push_back(key);
  }
  EXPECT_EQ(keys,
            (std::vector<std::string>{"__app-acl__", "core", "core:app", "core:event", "core:image",
                                      "core:menu", "core:path", "core:resources", "core:tray",
                                      "core:webview", "core:window", "deep-link", "dialog", "log",
                                      "notification", "opener", "updater", "window-state"}));
}

// One row of expected sizes per manifest. A default_members of zero means the manifest has no
// default set, so a single field states both whether the set exists and how large it is.
struct ManifestCounts {
  std::string key;
  std::size_t permissions;
  std::size_t default_members;  // 0: no default set
};

TEST(PermissionCatalogue, HoldsTheCountsOfEachManifest) {
  // "core" has no permissions of its own but 9 default members, which are references to other
  // manifests' default sets. "__app-acl__" has 10 permissions and no default set.
  const std::vector<ManifestCounts> table = {{"__app-acl__", 10, 0},   {"core", 0, 9},
                                             {"core:app", 32, 8},      {"core:event", 8, 4},
                                             {"core:image", 10, 5},    {"core:menu", 44, 22},
                                             {"core:path", 16, 8},     {"core:resources", 2, 1},
                                             {"core:tray", 24, 12},    {"core:webview", 36, 4},
                                             {"core:window", 158, 28}, {"deep-link", 8, 1},
                                             {"dialog", 10, 3},        {"log", 2, 1},
                                             {"notification", 34, 17}, {"opener", 7, 3},
                                             {"updater", 8, 4},        {"window-state", 6, 3}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.key);
    const auto& m = manifest(row.key);
    EXPECT_EQ(m.permissions.size(), row.permissions);
    // Presence is checked before size, so a zero row proves the set is absent rather than present
    // and empty.
    EXPECT_EQ(m.default_set.has_value(), row.default_members != 0);
    if (m.default_set) {
      EXPECT_EQ(m.default_set->members.size(), row.default_members);
    }
  }
}

// Sorts every entry into one of three groups: a plain allow (one allowed command, nothing denied,
// no scope), a plain deny (the mirror case), or other. Other entries are collected as
// "manifest:identifier" so a failure names them. The permission counts in the table sum to
// 10+32+8+10+44+16+2+24+36+158+8+10+2+34+7+8+6 = 415, which equals 207 + 207 + 1.
TEST(PermissionCatalogue, Holds207AllowAnd207DenyEntriesAndTheScopedOne) {
  std::size_t allow = 0;
  std::size_t deny = 0;
  std::vector<std::string> other;
  for (const auto& [key, m] : catalogue()) {
    for (const auto& [identifier, entry] : m.permissions) {
      // The map key must equal the identifier stored inside the entry itself.
      EXPECT_EQ(identifier, entry.identifier);
      // The size test matters here. An "allow-" entry with zero or several commands falls through
      // to other, as allow-default-urls does because it carries only a scope.
      if (identifier.starts_with("allow-") && entry.allowed_commands.size() == 1) {
        EXPECT_TRUE(entry.denied_commands.empty()) << identifier;
        EXPECT_FALSE(entry.allowed_scope) << identifier;
        ++allow;
      } else if (identifier.starts_with("deny-") && entry.denied_commands.size() == 1) {
        EXPECT_TRUE(entry.allowed_commands.empty()) << identifier;
        EXPECT_FALSE(entry.allowed_scope) << identifier;
        ++deny;
      } else {
        other.push_back(key + ":" + identifier);
      }
    }
  }
  EXPECT_EQ(allow, 207u);
  EXPECT_EQ(deny, 207u);
  EXPECT_EQ(other, (std::vector<std::string>{"opener:allow-default-urls"}));
}

// An identifier is "allow-" or "deny-" followed by the command with its underscores turned into
// hyphens, so ai_bridge_pick_folder becomes allow-ai-bridge-pick-folder.
TEST(PermissionCatalogue, NamesEntriesAfterTheirCommandInKebabCase) {
  const auto& app = manifest("__app-acl__").permissions;
  EXPECT_EQ(app.at("allow-ai-bridge-pick-folder").allowed_commands,
            Members{"ai_bridge_pick_folder"});
  EXPECT_EQ(app.at("deny-ai-bridge-pick-folder").denied_commands, Members{"ai_bridge_pick_folder"});
  EXPECT_EQ(manifest("core:window").permissions.at("allow-start-resize-dragging").allowed_commands,
            Members{"start_resize_dragging"});
}

// The ask, confirm and message entries all govern the single command message, so the dialog
// commands collapse to three distinct names.
TEST(PermissionCatalogue, DialogAskAndConfirmGovernMessage) {
  const auto& dialog = manifest("dialog").permissions;
  for (const auto* name : {"ask", "confirm", "message"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(dialog.at(std::string("allow-") + name).allowed_commands, Members{"message"});
    EXPECT_EQ(dialog.at(std::string("deny-") + name).denied_commands, Members{"message"});
  }
  // The set removes duplicates. Gathering both the allowed and denied sides proves that no dialog
  // entry names a command other than message, open and save.
  std::set<std::string> commands;
  for (const auto& [identifier, entry] : dialog) {
    commands.insert(entry.allowed_commands.begin(), entry.allowed_commands.end());
    commands.insert(entry.denied_commands.begin(), entry.denied_commands.end());
  }
  EXPECT_EQ(commands, (std::set<std::string>{"message", "open", "save"}));
}

// The one scoped entry has no commands. Its scope, converted to base::Json, must equal this array,
// with the four url patterns in this order.
TEST(PermissionCatalogue, DefaultUrlsAllowsOnlyItsFourScopesInOrder) {
  const auto& entry = manifest("opener").permissions.at("allow-default-urls");
  EXPECT_TRUE(entry.allowed_commands.empty());
  EXPECT_TRUE(entry.denied_commands.empty());
  ASSERT_TRUE(entry.allowed_scope);
  EXPECT_EQ(base::Json(*entry.allowed_scope),
            base::Json::parse(
                R"([{"url":"mailto:*"},{"url":"tel:*"},{"url":"http://*"},{"url":"https://*"}])"));
}

// Members are compared as vectors, so reordering a stored default set fails here even when the
// members are unchanged. The members of "core" are "<manifest>:default" references to other
// manifests' sets.
TEST(PermissionCatalogue, KeepsTheStoredOrderOfDefaultSets) {
  EXPECT_EQ(default_members("core"),
            (Members{"core:path:default", "core:event:default", "core:window:default",
                     "core:webview:default", "core:app:default", "core:image:default",
                     "core:resources:default", "core:menu:default", "core:tray:default"}));
  EXPECT_EQ(default_members("core:app"),
            (Members{"allow-version", "allow-name", "allow-shell-version", "allow-identifier",
                     "allow-bundle-type", "allow-register-listener", "allow-remove-listener",
                     "allow-supports-multiple-windows"}));
  EXPECT_EQ(default_members("core:event"),
            (Members{"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}));
  EXPECT_EQ(default_members("core:webview"),
            (Members{"allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
                     "allow-internal-toggle-devtools"}));
  // Only the first three and the last of core:window's 28 members are pinned.
  const auto& window = default_members("core:window");
  EXPECT_EQ(Members(window.begin(), window.begin() + 3),
            (Members{"allow-get-all-windows", "allow-scale-factor", "allow-inner-position"}));
  EXPECT_EQ(window.back(), "allow-internal-toggle-maximize");
  EXPECT_EQ(default_members("dialog"), (Members{"allow-message", "allow-save", "allow-open"}));
  EXPECT_EQ(default_members("opener"),
            (Members{"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"}));
}

// Every default set is named "default", has an empty description and holds no deny entry. Outside
// "core", each member must be an identifier of the same manifest. "core" is skipped because its
// members point into other manifests.
TEST(PermissionCatalogue, DefaultSetsAreUndescribedAndAllowOnly) {
  for (const auto& [key, m] : catalogue()) {
    if (!m.default_set) {
      continue;
    }
    SCOPED_TRACE(key);
    EXPECT_EQ(m.default_set->identifier, "default");
    EXPECT_EQ(m.default_set->description, "");
    for (const auto& member : m.default_set->members) {
      EXPECT_FALSE(member.starts_with("deny-")) << member;
      if (key != "core") {
        EXPECT_TRUE(m.permissions.contains(member)) << member;
      }
    }
  }
}

// Commands of __app-acl__ keep their bare name. Other manifests give "plugin:<module>|<command>",
// where the module for "core:window" is the part after "core:" and for "opener" is the whole key.
TEST(PageCommandKey, PrefixesPlatformCommandsWithTheirModule) {
  EXPECT_EQ(page_command_key("__app-acl__", "ai_bridge_call"), "ai_bridge_call");
  EXPECT_EQ(page_command_key("core:window", "close"), "plugin:window|close");
  EXPECT_EQ(page_command_key("opener", "open_url"), "plugin:opener|open_url");
}

// Expanding "core" follows its nine references and yields 92 command keys. The size is checked on
// the vector itself, because the set comparison with grant_sets::local_app() alone would not
// notice a repeated command.
TEST(ExpandDefaultSet, CoreDefaultIsTheLocalAppCommands) {
  const auto expanded = expand_default_set(catalogue(), "core");
  ASSERT_TRUE(expanded) << expanded.error();
  EXPECT_EQ(expanded->size(), 92u);
  EXPECT_EQ(std::set<std::string>(expanded->begin(), expanded->end()), grant_sets::local_app());
  // The references keep their order: the path module's commands come first.
  EXPECT_EQ(expanded->front(), "plugin:path|resolve_directory");
}

// Every manifest that has a default set must expand without error. Each resulting command must
// start with "plugin:", so no default set reaches the bare-named __app-acl__ commands.
TEST(ExpandDefaultSet, NoDefaultSetReachesTheProgramsOwnCommands) {
  for (const auto& [key, m] : catalogue()) {
    if (!m.default_set) {
      continue;
    }
    const auto expanded = expand_default_set(catalogue(), key);
    ASSERT_TRUE(expanded) << key << ": " << expanded.error();
    for (const auto& command : *expanded) {
      EXPECT_TRUE(command.starts_with("plugin:")) << key << ": " << command;
    }
  }
}

// A manifest without a default set and an unknown key both yield an error, not an empty list.
TEST(ExpandDefaultSet, FailsForAManifestWithoutDefaultSet) {
  EXPECT_FALSE(expand_default_set(catalogue(), "__app-acl__"));
  EXPECT_FALSE(expand_default_set(catalogue(), "no-such-manifest"));
}

}  // namespace
}  // namespace ostrel::app
