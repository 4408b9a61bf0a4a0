/*
 * Checks the AppContext built from an empty AssetTable. It covers identity, the front-end address,
 * an empty application section, packaging lists, component settings, package information and
 * version ordering, access rule counts and the default window icon. The IconFolder fixture gives
 * each icon test a fresh temporary folder, which lets load_default_window_icon's size handling and
 * its warnings on missing or damaged files be tried without touching the checkout.
 */
#include "app/context/app_context.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/context/build_config.hpp"
#include "app/context/default_window_icon.hpp"
#include "base/base64/base64.hpp"
#include "base/minisign/minisign.hpp"
#include "base/log/log.hpp"
#include "support/log_capture.hpp"

namespace ostrel::app {
namespace {

const AppContext& context() {
  // The context is built once and shared; value() throws if building fails.
  static const AppContext built = build_app_context(AssetTable{}).value();
  return built;
}

TEST(AppContext, CarriesTheIdentity) {
  const auto& identity = context().config.identity;
  EXPECT_EQ(identity.product_name, "Ostrel");
  EXPECT_EQ(identity.version, "0.1.1");
  EXPECT_EQ(identity.identifier, "com.ostrel.app");
  EXPECT_EQ(identity.identifier.size(), 14u);
  EXPECT_FALSE(identity.main_program_name);
}

TEST(AppContext, FrontEndAddressIsTheHostedRoot) {
  const auto& address = context().config.frontend.frontend_address;
  // Unlike hosted_origin, the front-end address keeps the root path's trailing slash.
  EXPECT_EQ(address.href(), "https://" + std::string(build_config::HOSTED_HOST) + "/");
  EXPECT_EQ(address.scheme(), "https");
  EXPECT_EQ(address.path(), "/");
  EXPECT_FALSE(address.query());
  EXPECT_FALSE(address.fragment());
  EXPECT_TRUE(address.href().ends_with("/"));
}

TEST(AppContext, ApplicationSectionIsEmpty) {
  const auto& application = context().config.application;
  EXPECT_FALSE(application.content_security_policy);
  EXPECT_TRUE(application.extra_response_headers.empty());
  EXPECT_FALSE(application.isolation_frame);
  EXPECT_FALSE(application.asset_protocol);
  EXPECT_FALSE(application.freeze_prototype);
  EXPECT_FALSE(application.global_script_interface);
}

TEST(AppContext, PackagingListsIconsAndCompanionsInOrder) {
  const auto& packaging = context().config.packaging;
  EXPECT_EQ(packaging.icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                       "icons/128x128@2x.png", "icons/icon.icns",
                                                       "icons/icon.ico"}));
  EXPECT_EQ(packaging.companion_programs,
            (std::vector<std::string>{"binaries/ostrel-agent-bridge", "binaries/claude-agent-acp",
                                      "binaries/codex-acp"}));
}

TEST(AppContext, PackagedIconsExistInTheCheckout) {
  for (const auto& icon : context().config.packaging.icons) {
    // OSTREL_SOURCE_DIR names the checkout root, and the icon paths are relative to it.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(OSTREL_SOURCE_DIR) / icon))
        << icon;
  }
}

TEST(AppContext, ConfiguresExactlyTheDeepLinkAndUpdaterComponents) {
  const auto& components = context().config.components;
  EXPECT_EQ(components.size(), 2u);
  // The deep-link settings are compared as written JSON text, so the whole object must match
  // exactly.
  EXPECT_EQ(base::write_json(components.at("deep-link")), R"({"desktop":{"schemes":["ostrel"]}})");
  const auto& updater = components.at("updater");
  EXPECT_EQ(updater, (base::Json{{"endpoints", {std::string(build_config::UPDATE_ENDPOINT)}},
                                 {"pubkey", std::string(build_config::UPDATE_PUBKEY)},
                                 {"windows", {{"installMode", "passive"}}}}));
  EXPECT_EQ(updater.at("endpoints").size(), 1u);
  EXPECT_TRUE(updater.at("endpoints").at(0).get<std::string>().ends_with("/latest.json"));
  // The Base64 text of a minisign public-key file; its length follows the key id's digits.
  const auto key_file = base::decode_base64(updater.at("pubkey").get<std::string>());
  ASSERT_TRUE(key_file) << key_file.error();
  // The decoded text must parse as a public key, which catches a truncated or mistyped key
  // setting.
  EXPECT_TRUE(base::minisign::parse_public_key(*key_file)) << *key_file;
  EXPECT_FALSE(components.contains("window-state"));
  EXPECT_FALSE(components.contains("single-instance"));
}

TEST(AppContext, PackageInformation) {
  const auto& package = context().package_info;
  EXPECT_EQ(package.name, "Ostrel");
  EXPECT_EQ(package.authors, "Ostrel");
  EXPECT_EQ(package.description, "Ostrel desktop app");
  EXPECT_EQ(package.package_name, "ostrel-desktop");
  EXPECT_EQ(package.version.to_string(), "0.1.1");
}

TEST(AppContext, PackageVersionComparesAsZeroOneOne) {
  const auto& running = context().package_info.version;
  // value() throws on a version string that does not parse, and a result above zero means the
  // release outranks the running version.
  const auto newer = [&](std::string_view release) {
    return base::compare_precedence(base::parse_semver(release).value(), running) > 0;
  };
  EXPECT_TRUE(newer("0.1.2"));
  EXPECT_TRUE(newer("0.2.0"));
  EXPECT_FALSE(newer("0.1.1"));
  EXPECT_FALSE(newer("0.1.0"));
  // A prerelease of the same version ranks below it, so it does not count as newer.
  EXPECT_FALSE(newer("0.1.1-beta.1"));
}

TEST(AppContext, HoldsTheAccessRules) {
  // The catalogue has 18 manifests, and the grant count agrees with the access-rules tests.
  EXPECT_EQ(context().access_rules.catalogue.size(), 18u);
  EXPECT_EQ(context().access_rules.grants.size(), 101u);
}

TEST(AppContext, ContextThreadBuildsTheSameRecord) {
  // context_thread_main builds its own record, and the identifier shows it came from the same
  // configuration.
  const auto built = context_thread_main(AssetTable{});
  ASSERT_TRUE(built) << built.error();
  EXPECT_EQ(built->config.identity.identifier, "com.ostrel.app");
}

// The test executable has the bundle icons beside it, as the program has.
TEST(DefaultWindowIcon, IsLoadedFromBesideTheExecutableAtThirtyTwoPixels) {
  const auto& icon = context().default_window_icon;
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 32u);
  EXPECT_EQ(icon->height, 32u);
  // Four bytes per pixel: 32 * 32 * 4 = 4096.
  ASSERT_EQ(icon->rgba.size(), 32u * 32u * 4u);
  // RGBA order, rows top to bottom: the rounded corner is clear, the middle opaque.
  EXPECT_EQ(icon->rgba[3], 0);
  // (16 * 32 + 16) * 4 + 3 = 2115 is the alpha byte of the pixel at row 16, column 16; index 3 is
  // the top-left pixel's alpha.
  EXPECT_EQ(icon->rgba[(16 * 32 + 16) * 4 + 3], 255);
}

class IconFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        std::filesystem::temp_directory_path() / ("ostrel-icon-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_ / "icons");
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

// The same 32-pixel file is loaded each time. Sizes 0 and -1 fall back to 32, while 48 produces a
// 48-pixel image of 48 * 48 * 4 = 9216 bytes.
TEST_F(IconFolder, SizeZeroOrLessCountsAsThirtyTwo) {
  std::filesystem::copy_file(std::filesystem::path(OSTREL_SOURCE_DIR) / "icons/32x32.png",
                             folder_ / "icons/32x32.png");
  for (const int reported : {0, -1}) {
    const auto icon = load_default_window_icon(folder_, reported);
    ASSERT_TRUE(icon) << reported;
    EXPECT_EQ(icon->width, 32u);
    EXPECT_EQ(icon->height, 32u);
  }
  const auto large = load_default_window_icon(folder_, 48);
  ASSERT_TRUE(large);
  EXPECT_EQ(large->width, 48u);
  EXPECT_EQ(large->rgba.size(), 48u * 48u * 4u);
}

TEST_F(IconFolder, MissingIconGivesNoIconAndAWarning) {
  testing::LogCapture capture;
  // The warning is logged under the library target and names the path it looked for.
  EXPECT_FALSE(load_default_window_icon(folder_, STANDARD_ICON_SIZE));
  const auto records = capture.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, spdlog::level::warn);
  EXPECT_EQ(records[0].target, base::log::LIB);
  EXPECT_NE(records[0].text.find((folder_ / "icons/32x32.png").string()), std::string::npos);
}

TEST_F(IconFolder, DamagedIconGivesNoIconAndAWarning) {
  // The file begins with the PNG signature but the rest is not image data, so decoding fails after
  // the header.
  std::ofstream(folder_ / "icons/32x32.png") << "\x89PNG\r\n\x1a\n not really";
  testing::LogCapture capture;
  EXPECT_FALSE(load_default_window_icon(folder_, STANDARD_ICON_SIZE));
  EXPECT_EQ(capture.texts(std::string(base::log::LIB)).size(), 1u);
}

}  // namespace
}  // namespace ostrel::app
