/*
 * Assembles the compiled-in configuration: identity constants, the front-end address parsed from
 * the hosted origin, empty application settings, packaging lists, and settings for the deep-link
 * and updater components. Only the front-end URL can fail to parse.
 */
#include "app/context/embedded_config.hpp"

#include <string>

#include "app/context/build_config.hpp"

namespace ostrel::app {
namespace {

constexpr std::string_view IDENTIFIER = "com.ostrel.app";

constexpr std::string_view URL_SCHEME = "ostrel";
constexpr std::string_view INSTALL_MODE = "passive";

base::Json deep_link_config() {
  // Gives {"desktop": {"schemes": ["ostrel"]}}.
  return {{"desktop", {{"schemes", base::Json::array({URL_SCHEME})}}}};
}

base::Json updater_config() {
  // Endpoint and key come from the build configuration; Windows installs use the passive mode.
  return {{"endpoints", base::Json::array({build_config::UPDATE_ENDPOINT})},
          {"pubkey", build_config::UPDATE_PUBKEY},
          {"windows", {{"installMode", INSTALL_MODE}}}};
}

}  // namespace

std::string hosted_origin() { return "https://" + std::string(build_config::HOSTED_HOST); }

tl::expected<EmbeddedConfig, std::string> build_embedded_config() {
  // The trailing slash makes the address the root of the hosted origin.
  const std::string frontend_text = hosted_origin() + "/";
  auto frontend_address = base::Url::parse(frontend_text);
  if (!frontend_address) {
    // The error names the text that failed, so a bad build host shows up in the start-up message.
    return tl::make_unexpected("front-end address " + frontend_text + ": " +
                               frontend_address.error());
  }
  return EmbeddedConfig{
      .identity = {.product_name = std::string(PRODUCT_NAME),
                   .version = std::string(APP_VERSION),
                   .identifier = std::string(IDENTIFIER),
                   .main_program_name = std::nullopt},
      .frontend = {.frontend_address = std::move(*frontend_address)},
      .application = {},
      .packaging = {.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                              "icons/icon.icns", "icons/icon.ico"},
                    .companion_programs = {"binaries/ostrel-agent-bridge",
                                           "binaries/claude-agent-acp", "binaries/codex-acp"}},
      .components = {{"deep-link", deep_link_config()}, {"updater", updater_config()}},
  };
}

}  // namespace ostrel::app
